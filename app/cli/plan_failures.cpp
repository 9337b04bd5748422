/*
 * Turns the results of a carried-out plan into error lines. print_item_failures walks steps and
 * results in parallel, picks those of one item and has step_failure_text word each failure with
 * the reason from reason_of; a second pass tells the undo results in a fixed wording.
 * item_step_result is a separate lookup for callers that need the result itself.
 */
#include "app/cli/plan_failures.h"

#include "app/cli/messages.h"
#include "app/cli/utf8_text.h"
#include "platform/bbs_lock.h"
#include "platform/path.h"

namespace {

const char *reason_of(const plan_step &step, step_result::code_t code) {
    const bool download = step.kind == step_kind::copy_download || step.kind == step_kind::delete_download ||
                          step.kind == step_kind::link_download;
    switch (code) {
    case step_result::missing: return "not there; nothing was written";
    case step_result::unreadable: return "cannot be opened for changing or read whole; nothing was written";
    case step_result::failed:
        if (step.kind == step_kind::copy_download) return "cannot be copied; the file was not moved";
        if (step.kind == step_kind::link_download) return "cannot be renamed; nothing was changed";
        // Copies and links have returned above, so this wording is left to delete_download.
        if (download) return "cannot be deleted";
        return "cannot be written; it is as it was";
    case step_result::changed: return "changed since it was read; left alone";
    case step_result::no_target: return "missing or cannot be written; the file was not moved";
    case step_result::locked: return "locked by another program; nothing was written";
    case step_result::in_use: return "in use by another program; nothing was written";
    // The journal code lands here too, so its line is the journal's file followed by "not done".
    default: return "not done";
    }
}

}  // namespace

std::string step_failure_text(const plan_step &step, const step_result &result) {
    // A BBS file or download file in its DOS form; the journal's file as the host names it.
    const std::string file = result.code == step_result::journal ? result.file : pf_dos_form(result.file);
    std::string text = cp437_to_shown_utf8(file) + ": " + reason_of(step, result.code);
    if (result.code == step_result::locked || result.code == step_result::in_use)
        text += " (" + pf_holder_text(result.holder) + ")";
    return text;
}

bool print_item_failures(const change_plan &plan, const plan_result &result, int item, std::string_view about) {
    bool any = false;
    const std::string prefix = std::string(about) + ": ";
    // Step i and result i belong together; the double bound ends at the shorter list, so steps
    // without a result are passed over.
    for (std::size_t i = 0; i < plan.steps.size() && i < result.steps.size(); ++i) {
        if (plan.steps[i].item != item || !result.steps[i].failure()) continue;
        print_error(prefix + step_failure_text(plan.steps[i], result.steps[i]));
        any = true;
    }
    for (const undo_result &u : result.undone) {
        // The undone list is not parallel to the steps: each entry carries the index of its step,
        // which must lie within plan.steps.
        const plan_step &s = plan.steps[static_cast<std::size_t>(u.step)];
        if (s.item != item || u.result.code == step_result::done) continue;
        print_error(prefix + cp437_to_shown_utf8(pf_dos_form(u.result.file)) + ": cannot be taken back");
        any = true;
    }
    return any;
}

// The pointer leads into result.steps, so it holds only while that vector lives and is not
// changed.
const step_result *item_step_result(const change_plan &plan, const plan_result &result, int item, step_kind kind) {
    for (std::size_t i = 0; i < plan.steps.size() && i < result.steps.size(); ++i)
        if (plan.steps[i].item == item && plan.steps[i].kind == kind) return &result.steps[i];
    return nullptr;
}
