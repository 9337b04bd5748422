// remove-missing [AREA...]: removes the records (and extended descriptions)
// of files that are not in their area's download directory, through the
// delete operation's plan, one plan per area. An area whose directory is
// missing or holds no files while its records say otherwise is refused: its
// drive is more likely unmounted than its files gone.
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/record_identity.h"
#include "app/cli/area_contents.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/plan_failures.h"
#include "app/cli/progress.h"
#include "app/cli/utf8_text.h"
#include "app/change/file_plans.h"
#include "platform/path.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using json = nlohmann::ordered_json;

// Takes the chosen areas one at a time. Each turn reads the area's records, compares them with a
// listing of its directory, plans a deletion for each record without a file, applies the plan and
// then prints one line per record. Trouble in one area does not stop the next; it only turns the
// final exit status into a failure. The totals are shared by all turns and printed once at the
// end. With --dry-run the same lines and counts come out, but the plan is not applied.
struct remove_missing_options {
    std::vector<std::string> areas;
    bool dry_run = false;
    bool json = false;
};

void add_remove_missing_options(CLI::App &app, remove_missing_options &o) {
    app.add_option("AREA", o.areas, "areas to clean (default: all)")->option_text("AREA...");
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
    app.add_flag("--json", o.json, "one JSON object per record and line, then a summary");
}

// Counts for the whole run. An area is counted as soon as its turn begins, even if it is then
// refused. The failed count mixes two things: areas whose records could not be opened, and single
// records whose removal was not done. In a dry run, removed counts the records that would go.
struct missing_totals {
    std::size_t areas = 0, removed = 0, refused = 0, failed = 0;
};

// One area; false when it was refused or a change failed.
bool clean_area(const bbs_session &bbs, int index, const remove_missing_options &options, missing_totals &totals) {
    ++totals.areas;
    const directory_record &a = bbs.table[static_cast<std::size_t>(index)];
    const std::string label = area_label(bbs.table, index);
    const json area_name = json_text(a.name());
    const std::string dir_path = area_dir_path(bbs.config, a);
    const area_records recs = read_area_records(dir_path);
    if (!recs.opened) {
        print_error(label + ": " + file_error(cp437_to_shown_utf8(dir_path), "cannot open", recs.error));
        ++totals.failed;
        return false;
    }
    // Without records there is nothing to lose, so an empty or missing directory is no reason for
    // a refusal here.
    if (recs.records.empty()) return true;
    const area_file_index files(a, true);
    const pf_dir_listing &listing = files.listing();
    // Records exist at this point, so an empty or failed listing would make each of them look
    // missing and the plan would clear the whole area. This test must stay ahead of the planning.
    if (files.listed() && (listing.error() || listing.files().empty())) {
        const std::string path = cp437_to_shown_utf8(a.path());
        std::string reason;
        // ENOENT gets its own wording because an unmounted drive usually shows up that way; other
        // errors carry the system's text. With no error at all, the listing was merely empty.
        if (listing.error() && listing.error() != ENOENT)
            reason = std::string("cannot list: ") + std::strerror(listing.error());
        else
            reason = listing.error() ? "directory missing (not mounted?)" : "directory empty (not mounted?)";
        print_error(label + ": " + path + ": " + reason + "; its " + std::to_string(recs.records.size()) +
                    " records are left alone");
        ++totals.refused;
        if (options.json)
            print_json_line({{"action", "refused"}, {"area", index + 1}, {"area_name", area_name},
                             {"path", json_text(a.path())}, {"reason", reason}});
        return false;
    }

    change_plan plan(bbs.table.data(), static_cast<int>(bbs.table.size()));
    std::vector<std::uint32_t> numbers;  // of the records planned away, by item
    // Record numbers count from 1, the vector from 0, and items count only the planned deletions.
    // If records 2 and 5 are missing, they become items 0 and 1, and numbers holds 2 and 5. All
    // deletions are planned before one is carried out, so the numbers refer to the records as they
    // were read.
    for (std::size_t n = 0; n < recs.records.size(); ++n) {
        if (files.present(recs.records[n].filename())) continue;
        const int item = static_cast<int>(numbers.size());
        plan_delete_file(plan, item, index, identity_of(recs.records[n], static_cast<std::uint32_t>(n + 1)), false);
        numbers.push_back(static_cast<std::uint32_t>(n + 1));
    }
    std::optional<plan_result> result;
    // The result stays empty in a dry run or when nothing is missing. The loop below then skips
    // the failure checks and tells each planned item as removed.
    if (!options.dry_run && !plan.empty()) result = apply_plan(bbs.config, plan);
    bool ok = true;
    for (std::size_t item = 0; item < numbers.size(); ++item) {
        const file_record &r = recs.records[numbers[item] - 1];
        const std::string file = cp437_to_shown_utf8(pf_plain_name(r.filename()));
        if (result) {
            // A failure in the item's steps spoils the area's result, but the record counts as
            // failed only when its remove_record step is absent or not done. A record can
            // therefore be told as removed while the area still returns false.
            if (print_item_failures(plan, *result, static_cast<int>(item), label + ": " + file)) ok = false;
            const step_result *removed = item_step_result(plan, *result, static_cast<int>(item), step_kind::remove_record);
            if (!removed || removed->code != step_result::done) {
                ++totals.failed;
                ok = false;
                continue;
            }
        }
        ++totals.removed;
        const bool extended = r.has_extended_description();
        if (options.json)
            print_json_line({{"action", "missing"}, {"area", index + 1}, {"area_name", area_name}, {"file", file},
                             {"name", json_text(r.filename())}, {"extended", extended}});
        else
            print_line("missing: " + label + ": " + file + ": record removed" +
                       (extended ? " with its extended description" : ""));
    }
    return ok;
}

int run_remove_missing(const bbs_session &bbs, const remove_missing_options &options) {
    std::vector<int> areas;
    if (!select_areas(bbs.table, options.areas, areas)) return cli_usage;
    missing_totals totals;
    bool ok = true;
    progress_meter progress("remove-missing", areas.size(), "areas");
    for (std::size_t k = 0; k < areas.size(); ++k) {
        progress.update(k, area_label(bbs.table, areas[k]));
        // clean_area stands to the left of && so that it runs for each area; with ok first, one
        // failure would skip all the areas after it.
        ok = clean_area(bbs, areas[k], options, totals) && ok;
    }
    progress.finish();
    if (options.json) {
        print_json_line({{"summary",
                          {{"areas", totals.areas},
                           {"removed", totals.removed},
                           {"refused", totals.refused},
                           {"failed", totals.failed},
                           {"dry_run", options.dry_run}}}});
    } else {
        print_line("removed " + std::to_string(totals.removed) + " records of missing files from " +
                   std::to_string(totals.areas) + " areas, " + std::to_string(totals.refused) + " areas refused, " +
                   std::to_string(totals.failed) + " failed" + (options.dry_run ? " (dry run: nothing written)" : ""));
    }
    // A refused area also leads to cli_failed, because clean_area returns false for it.
    return ok ? cli_done : cli_failed;
}

}  // namespace

constinit const cli_command remove_missing_command{
    "remove-missing", "remove the records of files missing from the download directories",
    declare_options<remove_missing_options, add_remove_missing_options, run_remove_missing>};
