/*
 * Builds the steps of a change plan in memory; nothing here opens a file. Each builder appends one
 * step through change_plan::add, fills in the fields its kind uses and leaves the others at their
 * defaults. The stored step is returned so that the caller can set options such as stops_item or
 * undoes_item.
 */
#include "app/change/change_plan.h"

#include <utility>

// The reference points into the steps vector, whose growth can move the elements: finish with it
// before adding another step. To refer to a step later, keep its index, steps.size() - 1 right
// after the add.
plan_step &change_plan::add(step_kind kind, int item, int phase, int area) {
    plan_step s;
    s.kind = kind;
    s.item = item;
    s.phase = phase;
    s.area = area;
    steps.push_back(std::move(s));
    return steps.back();
}

plan_step &plan_insert_record(change_plan &plan, int item, int phase, int area, const file_record &record) {
    plan_step &s = plan.add(step_kind::insert_record, item, phase, area);
    s.record = record;
    return s;
}

plan_step &plan_remove_record(change_plan &plan, int item, int phase, int area, const record_identity &id) {
    plan_step &s = plan.add(step_kind::remove_record, item, phase, area);
    s.identity = id;
    return s;
}

plan_step &plan_rewrite_record(change_plan &plan, int item, int phase, int area, const record_identity &id,
                               const file_record &record) {
    plan_step &s = plan.add(step_kind::rewrite_record, item, phase, area);
    s.identity = id;
    s.record = record;
    return s;
}

plan_step &plan_sort_records(change_plan &plan, int item, int phase, int area, std::int16_t order) {
    plan_step &s = plan.add(step_kind::sort_records, item, phase, area);
    s.order = order;
    return s;
}

plan_step &plan_put_ext(change_plan &plan, int item, int phase, int area, std::string name, std::string text) {
    plan_step &s = plan.add(step_kind::put_ext, item, phase, area);
    s.name = std::move(name);
    s.text = std::move(text);
    return s;
}

plan_step &plan_remove_ext(change_plan &plan, int item, int phase, int area, std::string name) {
    plan_step &s = plan.add(step_kind::remove_ext, item, phase, area);
    s.name = std::move(name);
    return s;
}

// The entry is read from `area` and appended to `target`; a rename passes the same area for both
// and then sets new_name.
plan_step &plan_copy_ext(change_plan &plan, int item, int phase, int area, int target, std::string name) {
    plan_step &s = plan.add(step_kind::copy_ext, item, phase, area);
    s.target = target;
    s.name = std::move(name);
    return s;
}

plan_step &plan_copy_download(change_plan &plan, int item, int phase, int area, int target, std::string name) {
    plan_step &s = plan.add(step_kind::copy_download, item, phase, area);
    s.target = target;
    s.name = std::move(name);
    return s;
}

plan_step &plan_delete_download(change_plan &plan, int item, int phase, int area, std::string name) {
    plan_step &s = plan.add(step_kind::delete_download, item, phase, area);
    s.name = std::move(name);
    return s;
}

// The host path travels in `text`, which for put_ext holds the entry's text.
plan_step &plan_import_file(change_plan &plan, int item, int phase, int area, std::string host_path, std::string name) {
    plan_step &s = plan.add(step_kind::import_file, item, phase, area);
    s.text = std::move(host_path);
    s.name = std::move(name);
    return s;
}

plan_step &plan_delete_host(change_plan &plan, int item, int phase, std::string host_path) {
    plan_step &s = plan.add(step_kind::delete_host, item, phase, -1);
    s.text = std::move(host_path);
    return s;
}

plan_step &plan_link_download(change_plan &plan, int item, int phase, int area, std::string name, std::string new_name) {
    plan_step &s = plan.add(step_kind::link_download, item, phase, area);
    s.name = std::move(name);
    s.new_name = std::move(new_name);
    return s;
}

plan_step &plan_insert_area(change_plan &plan, int item, int phase, int position, const directory_record &record) {
    plan_step &s = plan.add(step_kind::insert_area, item, phase, -1);
    s.position = position;
    s.area_record = record;
    return s;
}

plan_step &plan_remove_area(change_plan &plan, int item, int phase, int position) {
    plan_step &s = plan.add(step_kind::remove_area, item, phase, -1);
    s.position = position;
    // The image comes from the table the plan was made from, which adding steps does not alter, so
    // the area can still be recognised by its bytes if it has moved. A position outside the table
    // adds the step with a default area_record: with 3 areas, positions 0 to 2 get an image.
    if (position >= 0 && position < static_cast<int>(plan.areas.size()))
        s.area_record = plan.areas[static_cast<std::size_t>(position)];
    return s;
}
