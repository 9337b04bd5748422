// Linked into every target (with -Wl,--wrap for wn_error): a misuse report of
// the window library means the application passed it something it must not,
// which counts as a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "window/errors.h"

extern "C" void __wrap__Z8wn_errorss(int16_t code, int16_t op) {
    std::fprintf(stderr, "window library reported misuse: %s %s\n", wn_error_message(code), wn_operation_name(op));
    std::abort();
}
