// The write gate's trigger for a test driver, taken from its environment
// (the program itself never reads these):
//
//   AMBREL_CRASH_AT=N                     killed at the N-th change to the disk
//   AMBREL_FAIL_AT=N,ERRNO,once|always    the N-th change (and with "always"
//                                         every later one) fails with ERRNO,
//                                         one of ENOSPC, EIO, EACCES, EFBIG
#pragma once

#include "platform/write_gate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gate_settings {

struct errno_name {
    const char *name;
    int value;
};
inline constexpr errno_name errno_names[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}, {"EFBIG", EFBIG}};

inline int errno_of(const std::string &name) {
    for (const errno_name &e : errno_names)
        if (name == e.name) return e.value;
    return 0;
}

// Sets the gate from the environment. False when a setting is malformed.
inline bool apply_from_environment() {
    if (const char *at = std::getenv("AMBREL_CRASH_AT")) pf_gate_kill_at(std::strtoul(at, nullptr, 10));
    const char *fail = std::getenv("AMBREL_FAIL_AT");
    if (!fail) return true;
    const std::string text(fail);
    const std::size_t a = text.find(','), b = text.find(',', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) return false;
    const unsigned long n = std::strtoul(text.substr(0, a).c_str(), nullptr, 10);
    const int err = errno_of(text.substr(a + 1, b - a - 1));
    const std::string repeat = text.substr(b + 1);
    if (n == 0 || err == 0 || (repeat != "once" && repeat != "always")) return false;
    pf_gate_fail_at(n, err, repeat == "once" ? pf_fault_repeat::once : pf_fault_repeat::always);
    return true;
}

}  // namespace gate_settings
