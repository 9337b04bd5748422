// move AREA NAME... --to AREA and delete AREA NAME... [--disk]: the full
// screen's move and delete of tagged files, for files named on the command
// line by name or DOS mask. All named files go into one change plan (plan_move_file,
// plan_delete_file), so each .dir and .EXT file is replaced once per phase;
// with --dry-run the plan is only told.
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/record_identity.h"
#include "app/cli/area_arguments.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/named_records.h"
#include "app/cli/plan_failures.h"
#include "app/cli/utf8_text.h"
#include "app/change/file_plans.h"
#include "platform/listing_memo.h"
#include "platform/path.h"

#include <optional>
#include <unordered_set>

namespace {

using json = nlohmann::ordered_json;

const char names_help[] = "the files' names (DOS names, any case) or DOS masks (W*.ZIP)";

// The members every object of a file has: its area and its stored plain name.
json file_object(const char *action, const bbs_session &bbs, int area, const std::string &file, json more = json::object()) {
    // Areas are counted from 0 in the table and from 1 in all output, so index 4 is told as area
    // 5. The file name must already be UTF-8, while the area's stored name is converted here.
    json o = {{"action", action}, {"area", area + 1},
              {"area_name", json_text(bbs.table[static_cast<std::size_t>(area)].name())}, {"file", file}};
    // The extra members come after the common ones; one with the same key would replace the common
    // value.
    o.update(more);
    return o;
}

// An argument that took no record: told on standard error, and with --json
// as an object too. A mask that matched nothing and a name not recorded say so
// in their own words.
void tell_not_found(const bbs_session &bbs, int area, const named_record &n, bool as_json) {
    print_error(area_label(bbs.table, area) + ": " + n.argument + (n.mask ? ": no record matches" : ": no record of that name"));
    if (as_json)
        print_json_line({{"action", "not_found"}, {"area", area + 1},
                         {"area_name", json_text(bbs.table[static_cast<std::size_t>(area)].name())},
                         {"argument", n.argument}});
}

// False, after printing the error, when a mask is no plain DOS name (a path, a drive).
bool arguments_usable(const std::vector<std::string> &names) {
    // Only masks are tested. A plain name passes as it is and, if no record has it, is told later
    // as not found. The first bad mask ends the command before any area is read.
    for (const std::string &n : names)
        if (is_name_mask(n) && !plain_dos_name(n)) {
            print_error("mask \"" + n + "\": a mask names files of the area's own directory (no path, no drive)");
            return false;
        }
    return true;
}

// Both areas are kept as typed; run_move resolves them to table indexes with named_area.
struct move_options {
    std::string area;
    std::vector<std::string> names;
    std::string to;
    bool dry_run = false;
    bool json = false;
};

void add_move_options(CLI::App &app, move_options &o) {
    app.add_option("AREA", o.area, "the area the files are in")->required()->option_text("AREA");
    app.add_option("NAME", o.names, names_help)->required()->option_text("NAME...");
    app.add_option("--to", o.to, "the area to move them to")->required()->option_text("AREA");
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
    app.add_flag("--json", o.json, "one JSON object per file and a summary");
}

// disk changes the plan itself as well as the report: without it run_delete neither looks for the
// download files nor reports on them.
struct delete_options {
    std::string area;
    std::vector<std::string> names;
    bool disk = false;
    bool dry_run = false;
    bool json = false;
};

void add_delete_options(CLI::App &app, delete_options &o) {
    app.add_option("AREA", o.area, "the area the files are in")->required()->option_text("AREA");
    app.add_option("NAME", o.names, names_help)->required()->option_text("NAME...");
    app.add_flag("--disk", o.disk, "also delete the files from the download directory");
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
    app.add_flag("--json", o.json, "one JSON object per file and a summary");
}

// One named file that the plan carries: its item, record and whether its
// download file was there when the plan was made.
struct planned_file {
    // The number under which the plan holds this file's steps. After apply_plan it is the key to
    // the file's failures and step results, so it must be the one the steps were planned with.
    int item = 0;
    std::string file;  // plain name, UTF-8
    // For a delete this is set only with --disk; without it, false says nothing about the
    // directory.
    bool on_disk = false;
};

// What a run did, for its summary.
struct run_counts {
    // Each file or argument is counted once. A delete skips nothing, so its summary leaves skipped
    // out.
    int done = 0, skipped = 0, failed = 0, not_found = 0;
};

// Works in three passes: every name is answered and planned, the plan is applied once, then each
// planned file is reported from its result. A name without a record or a failed step makes the
// exit status cli_failed; a skipped file does not.
int run_move(const bbs_session &bbs, const move_options &options) {
    if (!arguments_usable(options.names)) return cli_usage;
    // The plan's download files are found through one listing of each directory.
    const pf_listing_scope listings;
    const int source = named_area(bbs, options.area);
    // An unknown source makes target -1 as well, without looking the second area up, so the one
    // test below covers both.
    const int target = source < 0 ? -1 : named_area(bbs, options.to);
    if (target < 0) return cli_usage;
    // Only the source's records are used further down. The target's are read too, so that a target
    // that cannot be read stops the run before anything is planned.
    const std::optional<area_records> from = records_of(bbs, source), to = records_of(bbs, target);
    if (!from || !to) return cli_failed;
    const directory_record &src = bbs.table[static_cast<std::size_t>(source)];
    const std::string source_label = area_label(bbs.table, source), target_label = area_label(bbs.table, target);

    // The full screen's move run: each answer checked against the target
    // as the earlier ones leave it (a name it records, the source itself
    // included, stays where it is; so does a file past its max_files).
    move_run run(bbs.table.data(), static_cast<int>(bbs.table.size()), source);
    // A reference to the plan inside run, which plan_move_answer receives below, so the test for
    // an empty plan after the loop sees what the loop added.
    const change_plan &plan = run.plan;
    bool ok = true;
    run_counts counts;
    std::vector<planned_file> moves;
    for (const named_record &n : pick_masked_records(from->records, options.names)) {
        // A number of 0 marks an argument that took no record. The others are still carried out,
        // but the exit status will be cli_failed.
        if (!n.number) {
            tell_not_found(bbs, source, n, options.json);
            ++counts.not_found;
            ok = false;
            continue;
        }
        // Record numbers start at 1 and the vector at 0: number 1 is records[0]. The test for 0
        // above must come first, or the index would wrap round.
        const file_record &record = from->records[n.number - 1];
        const std::string file = cp437_to_shown_utf8(pf_plain_name(record.filename()));
        // Taken before the call below, which gets run by reference and can move the count on;
        // afterwards it might no longer be this file's number.
        const int item = run.items;
        switch (plan_move_answer(bbs.config, run, target, identity_of(record, n.number))) {
        case move_answer::exists:
            // A skip leaves ok alone: of three names with one already in the target, two are
            // moved, one is skipped and the command still ends with cli_done.
            ++counts.skipped;
            if (options.json)
                print_json_line(file_object("skipped", bbs, source, file, {{"reason", "exists"}, {"to", target + 1}}));
            else
                print_line("skipped: " + source_label + ": " + file + ": already in " + target_label);
            break;
        case move_answer::full:
            ++counts.skipped;
            if (options.json)
                print_json_line(file_object("skipped", bbs, source, file, {{"reason", "area_full"}, {"to", target + 1}}));
            else
                print_line("skipped: " + source_label + ": " + file + ": " + target_label + " is full (max files " +
                           std::to_string(bbs.table[static_cast<std::size_t>(target)].max_files()) + ")");
            break;
        case move_answer::planned:
            // Looked up now, while the file is still in the source directory; after apply_plan the
            // answer would be about the state the move left behind.
            moves.push_back({item, file, present_on_disk(src, padded_form(record.filename()))});
            break;
        }
    }

    // Stays empty on a dry run or with nothing planned. The report below then takes each planned
    // file as moved, and the closing line or the summary's dry_run tells that nothing was written.
    std::optional<plan_result> result;
    if (!options.dry_run && !plan.empty()) result = apply_plan(bbs.config, plan);
    for (const planned_file &m : moves) {
        const std::string about = source_label + ": " + m.file;
        bool moved = true;
        if (result) {
            print_item_failures(plan, *result, m.item, about);
            // ok asks for all of the item's steps, moved only for the removal of the source
            // record. If that succeeds and another step fails, the failure is printed, the file
            // still counts as moved and the exit status is cli_failed. A missing removal step
            // counts as not moved.
            ok = ok && result->item_ok(plan, m.item);
            const step_result *removed = item_step_result(plan, *result, m.item, step_kind::remove_record);
            moved = removed && removed->code == step_result::done;
        }
        if (!moved) ++counts.failed;
        else ++counts.done;
        if (options.json) {
            json o = file_object(moved ? "moved" : "failed", bbs, source, m.file);
            o["to"] = target + 1;
            o["to_name"] = json_text(bbs.table[static_cast<std::size_t>(target)].name());
            // The state found while planning, given for a failed file too.
            o["on_disk"] = m.on_disk;
            print_json_line(o);
        } else if (moved) {
            // A failed file gets no line here in text form, since print_item_failures has told it;
            // with --json it has its object above.
            print_line("moved: " + about + " to " + target_label + (m.on_disk ? "" : " (no file on disk)"));
        }
    }
    // The summary is printed on a dry run as well, where its counts are those of the plan.
    if (options.json)
        print_json_line({{"summary", {{"moved", counts.done}, {"skipped", counts.skipped}, {"failed", counts.failed},
                                      {"not_found", counts.not_found}, {"dry_run", options.dry_run}}}});
    else if (options.dry_run)
        print_line("dry run: nothing written");
    return ok ? cli_done : cli_failed;
}

// Goes through the same passes as run_move with a single area. Every record found is planned, so
// the outcomes are deleted, failed and not found.
int run_delete(const bbs_session &bbs, const delete_options &options) {
    if (!arguments_usable(options.names)) return cli_usage;
    const pf_listing_scope listings;
    const int index = named_area(bbs, options.area);
    if (index < 0) return cli_usage;
    const std::optional<area_records> recs = records_of(bbs, index);
    if (!recs) return cli_failed;
    const directory_record &a = bbs.table[static_cast<std::size_t>(index)];
    const std::string label = area_label(bbs.table, index);

    bool ok = true;
    run_counts counts;
    change_plan plan(bbs.table.data(), static_cast<int>(bbs.table.size()));
    std::vector<planned_file> deletes;
    for (const named_record &n : pick_masked_records(recs->records, options.names)) {
        if (!n.number) {
            tell_not_found(bbs, index, n, options.json);
            ++counts.not_found;
            ok = false;
            continue;
        }
        const file_record &record = recs->records[n.number - 1];
        // The next free place in deletes, so item numbers and positions agree. A name not found
        // uses none up: with the second of three missing, the other two become items 0 and 1.
        const int item = static_cast<int>(deletes.size());
        plan_delete_file(plan, item, index, identity_of(record, n.number), options.disk);
        // The directory is looked at only with --disk, and before the plan can delete anything.
        deletes.push_back({item, cp437_to_shown_utf8(pf_plain_name(record.filename())),
                           options.disk && present_on_disk(a, record.filename())});
    }

    std::optional<plan_result> result;
    if (!options.dry_run && !plan.empty()) result = apply_plan(bbs.config, plan);
    for (const planned_file &d : deletes) {
        const std::string about = label + ": " + d.file;
        // Without a result these starting values are the report: the record goes, and so does a
        // file that was found. With a result both are replaced by what the steps did.
        bool removed = true, file_gone = d.on_disk;
        if (result) {
            print_item_failures(plan, *result, d.item, about);
            ok = ok && result->item_ok(plan, d.item);
            const step_result *r = item_step_result(plan, *result, d.item, step_kind::remove_record);
            removed = r && r->code == step_result::done;
            // The record and its file are judged apart, because either step can fail while the
            // other succeeds.
            const step_result *f = item_step_result(plan, *result, d.item, step_kind::delete_download);
            file_gone = f && f->code == step_result::done;
        }
        if (!removed) ++counts.failed;
        else ++counts.done;
        if (options.json) {
            json o = file_object(removed ? "deleted" : "failed", bbs, index, d.file);
            // A file that was found but not deleted is "kept", one that was never found is
            // "missing". The member appears only with --disk, also when the record itself failed.
            if (options.disk) o["disk"] = file_gone ? "deleted" : d.on_disk ? "kept" : "missing";
            print_json_line(o);
            continue;
        }
        // The failure has been printed already, so no "deleted" line may follow it.
        if (!removed) continue;
        std::string line = "deleted: " + about;
        if (options.disk) line += file_gone ? " and its file" : d.on_disk ? " (its file stays)" : " (no file on disk)";
        print_line(line);
    }
    if (options.json)
        print_json_line({{"summary", {{"deleted", counts.done}, {"failed", counts.failed},
                                      {"not_found", counts.not_found}, {"dry_run", options.dry_run}}}});
    else if (options.dry_run)
        print_line("dry run: nothing written");
    // False after a name without a record or any failed step, even if other files were deleted.
    return ok ? cli_done : cli_failed;
}

}  // namespace

// Gives the parser's declaration and the function to run as one unit: declare_options ties
// move_options to the pair that fills and uses it.
constinit const cli_command move_command{"move", "move named files, records and extended descriptions to another area",
                                         declare_options<move_options, add_move_options, run_move>};
constinit const cli_command delete_command{"delete",
                                           "remove named files' records and extended descriptions from an area",
                                           declare_options<delete_options, add_delete_options, run_delete>};
