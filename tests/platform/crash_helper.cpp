// Run by the crash tests with a write gate that kills the process at the
// N-th change (AMBREL_CRASH_AT=N, see tests/support/gate_settings.h):
//   crash_helper replace PATH SIZE   replaces PATH by SIZE bytes of 'N'
//   crash_helper sort PATH           sorts the .dir file PATH by name
// Exits 0 when the work completed, 1 when it failed.
#include "app/bbsdata/sort_records.h"
#include "platform/safe_replace.h"
#include "tests/support/gate_settings.h"

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (!gate_settings::apply_from_environment()) return 2;
    if (argc >= 4 && !std::strcmp(argv[1], "replace")) {
        std::string bytes(std::strtoul(argv[3], nullptr, 10), 'N');
        return pf_replace_file(argv[2], bytes.data(), bytes.size()) ? 0 : 1;
    }
    if (argc >= 3 && !std::strcmp(argv[1], "sort")) return sort_dir_file(argv[2], sort_by_name) == sort_outcome::rewritten ? 0 : 1;
    return 2;
}
