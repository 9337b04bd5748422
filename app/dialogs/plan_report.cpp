/*
 * Turns the results of a carried-out plan into message boxes, grouped by item. Plan steps and
 * results are matched by index; each failure that passes the filter gets one box, worded by its
 * result code first and its step's kind second. Failed undos of an item come after that item's own
 * failures.
 */
#include "app/dialogs/plan_report.h"

#include "app/dialogs/file_failure.h"

#include <set>

namespace {

// The flag matters only for the missing code; every other failure is told either way.
bool tell(const step_result &r, bool missing_too) {
    return r.failure() && (missing_too || r.code != step_result::missing);
}

// What stayed as it was, for the second line of a box.
const char *kept(step_kind kind) {
    if (kind == step_kind::copy_download) return "The File Was Not Moved";
    if (kind == step_kind::delete_download) return "The File Was Not Deleted";
    if (kind == step_kind::link_download) return "The File Was Not Renamed";
    return "The File Was Left As It Was";
}

// The code outranks the kind: a delete_download step that was locked gets the lock box with "The
// File Was Not Deleted", not the plain delete box. The kind picks the box only when no code above
// matched.
void box_for(step_kind kind, const step_result &r) {
    const std::string &file = r.file;
    if (r.code == step_result::damaged) {
        damaged_file_box(file);
    } else if (r.code == step_result::changed) {
        changed_box(file);
    } else if (r.code == step_result::locked) {
        const std::string note = "Locked By " + pf_holder_text(r.holder) + "; " + kept(kind);
        file_failure_box("Could Not Lock File: ", file, note.c_str());
    } else if (r.code == step_result::in_use) {
        const std::string note = "In Use By " + pf_holder_text(r.holder) + "; " + kept(kind);
        file_failure_box("File In Use: ", file, note.c_str());
    } else if (r.code == step_result::journal) {
        journal_failure_box(file);  // the journal's file, whatever the step
    } else if (r.code == step_result::no_target) {
        file_failure_box("Could Not Copy File To: ", file, "The File Was Not Moved");
    } else if (kind == step_kind::copy_download)
        file_failure_box("Could Not Copy File: ", file, "The File Was Not Moved");
    else if (kind == step_kind::delete_download)
        file_failure_box("Could Not Delete File: ", file, nullptr);
    else if (kind == step_kind::link_download)
        file_failure_box("Could Not Rename File: ", file, "The File Was Not Renamed");
    else
        write_failure_box(file);
}

}  // namespace

int report_plan_failures(const change_plan &plan, const plan_result &result, bool missing_too) {
    int shown = 0;
    std::set<int> told;
    for (const plan_step &first : plan.steps) {
        // Steps of one item need not be adjacent: for items 5, 7, 5 the first pass tells steps 0
        // and 2, the second step 1, and the third is skipped here.
        if (!told.insert(first.item).second) continue;
        // The second bound covers a result that holds fewer steps than the plan.
        for (std::size_t i = 0; i < plan.steps.size() && i < result.steps.size(); ++i) {
            if (plan.steps[i].item != first.item || !tell(result.steps[i], missing_too)) continue;
            box_for(plan.steps[i].kind, result.steps[i]);
            ++shown;
        }
        // A copy or second name that could not be taken back stands
        // unrecorded.
        for (const undo_result &u : result.undone) {
            // u.step is an index into plan.steps, not an item number.
            const plan_step &s = plan.steps[static_cast<std::size_t>(u.step)];
            const bool made_file = s.kind == step_kind::copy_download || s.kind == step_kind::link_download;
            if (s.item != first.item || !made_file || u.result.ok()) continue;
            file_failure_box("Could Not Delete File: ", u.result.file, nullptr);
            ++shown;
        }
    }
    return shown;
}
