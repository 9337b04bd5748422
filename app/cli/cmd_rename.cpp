// rename AREA OLD NEW: Change File Information's new name for a file named
// on the command line. The record, its download file and its extended
// description take the new name in one change plan (plan_rename_answer);
// with --dry-run the plan is only told.
#include "app/bbsdata/names.h"
#include "app/bbsdata/record_identity.h"
#include "app/change/change_apply.h"
#include "app/change/file_plans.h"
#include "app/cli/area_arguments.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/named_records.h"
#include "app/cli/plan_failures.h"
#include "app/cli/utf8_text.h"
#include "platform/dir_search.h"
#include "platform/path.h"

#include <optional>

namespace {

// Checks the new name, finds the area and the record, builds a plan with a single item and applies
// it unless --dry-run is given. The checks all return before apply_plan, with cli_usage for bad
// arguments and cli_failed when the records cannot be had, the old name has no record or the new
// name is taken. After that the exit status follows the results of the plan's steps.
struct rename_options {
    std::string area;
    std::string old_name;
    std::string new_name;
    bool dry_run = false;
};

void add_rename_options(CLI::App &app, rename_options &o) {
    app.add_option("AREA", o.area, "the area the file is in")->required()->option_text("AREA");
    app.add_option("OLD", o.old_name, "the file's name as recorded (a DOS name, any case)")->required()->option_text("OLD");
    app.add_option("NEW", o.new_name, "its new name (a DOS 8.3 name)")->required()->option_text("NEW");
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
}

int run_rename(const bbs_session &bbs, const rename_options &options) {
    if (!plain_dos_name(options.new_name) || !pf_is_short_name(options.new_name)) {
        print_error("\"" + options.new_name + "\" is not a DOS 8.3 file name");
        return cli_usage;
    }
    const int index = named_area(bbs, options.area);
    if (index < 0) return cli_usage;
    const std::optional<area_records> recs = records_of(bbs, index);
    if (!recs) return cli_failed;
    const directory_record &a = bbs.table[static_cast<std::size_t>(index)];
    const std::string label = area_label(bbs.table, index);

    // One name goes in, so front() is its answer; this relies on getting an entry even when
    // nothing matches. Record numbers count from 1, which leaves 0 free to mean no match.
    const named_record n = pick_named_records(recs->records, {options.old_name}).front();
    if (!n.number) {
        print_error(label + ": " + options.old_name + ": no record of that name");
        return cli_failed;
    }
    const file_record &record = recs->records[n.number - 1];
    const std::string old_file = cp437_to_shown_utf8(pf_plain_name(record.filename()));
    // The typed name goes through its padded form and back, so the messages show the normalised
    // name rather than the user's typing.
    const std::string new_file = pf_plain_name(padded_form(options.new_name));
    const std::string about = label + ": " + old_file;

    change_plan plan(bbs.table.data(), static_cast<int>(bbs.table.size()));
    // Filled in by plan_rename_answer with the position of the record's own step, which is later
    // used to pick that step's result out of result.steps.
    std::size_t record_step = 0;
    if (plan_rename_answer(bbs.config, plan, 0, index, identity_of(record, n.number), options.new_name, &record_step) ==
        rename_answer::exists) {
        print_error(about + ": " + new_file + " already exists in the area; nothing was renamed");
        return cli_failed;
    }
    // Must be looked up before apply_plan: once the file has its new name, the old one is gone
    // from the disk, and a successful rename would be told as having no file.
    const bool on_disk = present_on_disk(a, record.filename());

    // ok speaks for all steps of the item, renamed for the record's step alone. If the record took
    // its new name but another step failed, the "renamed" line is still printed and the status is
    // cli_failed. A dry run leaves both true, so the line is printed from the plan alone.
    bool ok = true, renamed = true;
    if (!options.dry_run) {
        const plan_result result = apply_plan(bbs.config, plan);
        print_item_failures(plan, result, 0, about);
        ok = result.item_ok(plan, 0);
        renamed = result.steps[record_step].code == step_result::done;
    }
    if (renamed) print_line("renamed: " + about + " to " + new_file + (on_disk ? "" : " (no file on disk)"));
    if (options.dry_run) print_line("dry run: nothing written");
    return ok ? cli_done : cli_failed;
}

}  // namespace

constinit const cli_command rename_command{"rename",
                                           "give a file a new name: its record, download file and extended description",
                                           declare_options<rename_options, add_rename_options, run_rename>};
