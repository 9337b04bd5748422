/*
 * Turns an operator's answers into plan steps whose phase numbers fix the order in which they are
 * carried out. The plan_..._file functions only append steps; plan_move_answer and
 * plan_rename_answer first read the area's recorded names and add nothing when the name is taken.
 * Steps that may fail without harm clear stops_item, and those whose failure must take back
 * earlier phases set undoes_item.
 */
#include "app/change/file_plans.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/insert_record.h"
#include "app/bbsdata/names.h"
#include "app/change/area_full.h"
#include "platform/file.h"

#include <optional>
#include <string>

void plan_move_file(change_plan &plan, int item, int source, int target, const record_identity &id) {
    const std::string name(id.record.filename());
    // The record arrives unchanged but for its name, brought into padded form.
    const file_record arriving = moved_record(id.record);
    // Without the flag phases 2 and 3 stay empty, but the later numbers do not shift: the same
    // work of many moves falls in the same phase, and each file is replaced once for it.
    const bool described = id.record.has_extended_description();

    plan_copy_download(plan, item, 0, source, target, id.padded);
    plan_step &insert = plan_insert_record(plan, item, 1, target, arriving);
    insert.undoes_item = true;
    insert.unique_name = true;  // the target may have got the name since it was checked
    if (described) {
        plan_step &copy = plan_copy_ext(plan, item, 2, source, target, name);
        copy.undoes_item = true;
        copy.by_padded_form = true;
        plan_step &remove = plan_remove_ext(plan, item, 3, source, name);
        // By now the target has the record and its entry, so an entry left behind in the source
        // must not keep the source's record from going.
        remove.stops_item = false;
        remove.by_padded_form = true;
    }
    plan_remove_record(plan, item, 4, source, id);
    plan_delete_download(plan, item, 5, source, id.padded).after_copy = true;
}

void plan_delete_file(change_plan &plan, int item, int area, const record_identity &id, bool with_file) {
    const std::string name(id.record.filename());
    // This step keeps the default stops_item, so its failure skips the two below; they clear it,
    // so neither holds up the other.
    plan_remove_record(plan, item, 0, area, id);
    if (id.record.has_extended_description()) plan_remove_ext(plan, item, 1, area, name).stops_item = false;
    if (with_file) plan_delete_download(plan, item, 2, area, name).stops_item = false;
}

// The target's names are read once per run and then kept up in memory. The name is checked before
// the room, so a duplicate in a full area answers `exists`. Either refusal leaves the plan and the
// item count as they were.
move_answer plan_move_answer(const config_record &config, move_run &run, int target, const record_identity &id) {
    const directory_record &area = run.plan.areas.at(static_cast<std::size_t>(target));
    auto at = run.targets.find(target);
    if (at == run.targets.end())
        at = run.targets.emplace(target, move_run::target_state{read_recorded_names(area_dir_path(config, area)), 0}).first;
    move_run::target_state &t = at->second;
    if (t.names.has(id.record.filename())) return move_answer::exists;
    if (area_is_full(area, std::int64_t{t.names.count} + t.planned)) return move_answer::full;
    plan_move_file(run.plan, run.items++, run.source, target, id);
    // A second file of this name later in the run then answers `exists`, though the .dir file does
    // not hold the first one yet.
    t.names.add(id.record.filename());
    ++t.planned;
    return move_answer::planned;
}

std::size_t plan_upload_file(change_plan &plan, int item, int area, file_record record, const std::string &extended) {
    if (!extended.empty()) {
        plan_put_ext(plan, item, 0, area, std::string(record.filename()), extended);
        record.set_extended_description(true);
    }
    plan_insert_record(plan, item, 1, area, record);
    return plan.steps.size() - 1;
}

std::size_t plan_rename_file(change_plan &plan, int item, int area, const record_identity &id, std::string_view new_name) {
    const std::string old_name(id.record.filename()), renamed = padded_form(new_name);
    file_record record = id.record;
    record.set_filename(renamed);

    plan_link_download(plan, item, 0, area, old_name, renamed);
    if (id.record.has_extended_description()) {
        // Both .EXT steps share phase 1, so their order in the plan matters: removing after the
        // copy would take out the new entry too.
        plan_step &stale = plan_remove_ext(plan, item, 1, area, renamed);
        stale.by_padded_form = true;
        stale.undoes_item = true;
        plan_step &copy = plan_copy_ext(plan, item, 1, area, area, old_name);
        copy.by_padded_form = true;
        copy.new_name = renamed;
        copy.undoes_item = true;
    }
    plan_step &rewrite = plan_rewrite_record(plan, item, 2, area, id, record);
    rewrite.unique_name = true;
    rewrite.undoes_item = true;
    // Taken before the clean-up steps are added. In an empty plan it is 3 for a described record
    // (link, removal, copy, rewrite) and 1 otherwise.
    const std::size_t record_step = plan.steps.size() - 1;
    if (id.record.has_extended_description()) {
        plan_step &remove = plan_remove_ext(plan, item, 3, area, old_name);
        remove.by_padded_form = true;
        remove.stops_item = false;
    }
    plan_delete_download(plan, item, 4, area, old_name).after_copy = true;
    return record_step;
}

rename_answer plan_rename_answer(const config_record &config, change_plan &plan, int item, int area,
                                 const record_identity &id, std::string_view new_name, std::size_t *record_step) {
    const directory_record &a = plan.areas.at(static_cast<std::size_t>(area));
    // Tested first, since the check of recorded names below could meet this record's own name.
    if (same_padded_form(id.record.filename(), new_name)) {
        file_record record = id.record;
        record.set_filename(padded_form(new_name));
        plan_rewrite_record(plan, item, 0, area, id, record);
        *record_step = plan.steps.size() - 1;
        return rename_answer::planned;
    }
    if (read_recorded_names(area_dir_path(config, a)).has(new_name)) return rename_answer::exists;
    const std::optional<std::string> old_path = area_file_path(a, id.record.filename());
    const std::optional<std::string> new_path = area_file_path(a, new_name);
    // A file under the new name is no obstacle when it is the record's own file reached by both
    // names.
    if (new_path && file_exists(*new_path) && !(old_path && pf_same_file(*old_path, *new_path)))
        return rename_answer::exists;
    *record_step = plan_rename_file(plan, item, area, id, new_name);
    return rename_answer::planned;
}
