// Run by the crash tests with a write gate that kills the process at the
// N-th change (AMBREL_CRASH_AT=N, see tests/support/gate_settings.h):
//   crash_helper replace PATH SIZE   replaces PATH by SIZE bytes of 'N'
//   crash_helper sort DIR/AREA.dir   sorts the area AREA's .dir file by name,
//                                    as a plan's sort step (DIR its datadir)
// Exits 0 when the work completed, 1 when it failed.
#include "app/change/change_apply.h"
#include "app/bbsdata/sort_records.h"
#include "platform/safe_replace.h"
#include "tests/support/gate_settings.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool sort_area(const std::string &dir_path) {
    const std::size_t slash = dir_path.rfind('/') + 1, dot = dir_path.rfind(".dir");
    if (dot == std::string::npos || dot < slash) return false;
    config_record config;
    config.set_datadir(dir_path.substr(0, slash));
    directory_record area;
    area.set_filename(dir_path.substr(slash, dot - slash));
    change_plan plan(&area, 1);
    plan_sort_records(plan, 0, 0, 0, sort_by_name);
    return apply_plan(config, plan).steps.at(0).code == step_result::done;
}

}  // namespace

int main(int argc, char **argv) {
    if (!gate_settings::apply_from_environment()) return 2;
    if (argc >= 4 && !std::strcmp(argv[1], "replace")) {
        std::string bytes(std::strtoul(argv[3], nullptr, 10), 'N');
        return pf_replace_file(argv[2], bytes.data(), bytes.size()) ? 0 : 1;
    }
    if (argc >= 3 && !std::strcmp(argv[1], "sort")) return sort_area(argv[2]) ? 0 : 1;
    return 2;
}
