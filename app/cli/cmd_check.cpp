// check [AREA...] [--content] [--json]: a line (or JSON object) per problem
// found, then a summary; exit status 3 when anything was found.
#include "app/cli/check_scan.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"

#include <cstdio>

namespace {

// Resolves the area arguments, runs the checks over those areas and prints each finding from a
// callback while the scan is still going on. The counts that run_checks returns at the end then
// make the summary and decide the exit status.
struct check_options {
    std::vector<std::string> areas;
    bool content = false;
    bool json = false;
};

void add_check_options(CLI::App &app, check_options &o) {
    app.add_option("AREA", o.areas, "areas to check (default: all)")->option_text("AREA...");
    app.add_flag("--content", o.content, "also find files of identical content anywhere in the BBS");
    app.add_flag("--json", o.json, "one JSON object per problem and line, then a summary");
}

int run_check(const bbs_session &bbs, const check_options &options) {
    std::vector<int> areas;
    // Arguments that do not resolve to areas end the command before anything is scanned.
    if (!select_areas(bbs.table, options.areas, areas)) return cli_usage;
    const check_totals totals = run_checks(bbs, areas, options.content, [&](const check_finding &f) {
        if (options.json)
            print_json_line(f.object());
        else
            print_line(f.message);
    });
    if (options.json) {
        // The summary object has the single key "summary", while a finding has "problem", so a
        // reader of the lines can tell the last one from the rest.
        print_json_line({{"summary",
                          {{"areas", totals.areas},
                           {"records", totals.records},
                           {"files", totals.files},
                           {"problems", totals.problems}}}});
    } else {
        print_line("checked " + std::to_string(totals.areas) + " areas, " + std::to_string(totals.records) +
                   " records, " + std::to_string(totals.files) + " files: " +
                   (totals.problems ? std::to_string(totals.problems) + " problems" : std::string("no problems")));
    }
    // stdout is fully buffered when it is a pipe or a file, so what is pending is pushed out
    // before the status is returned.
    std::fflush(stdout);
    return totals.problems ? cli_problems : cli_done;
}

}  // namespace

constinit const cli_command check_command{
    "check", "report what is wrong with the file areas (exit status 3 when anything is)",
    declare_options<check_options, add_check_options, run_check>};
