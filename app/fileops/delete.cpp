#include "app/fileops/delete.h"

#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/dialogs/choice_box.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "app/change/file_plans.h"
#include "app/fileops/tagged_files.h"
#include "window/window.h"

#include <cstdio>
#include <string>

namespace {
int16_t area_position = 0;  // the area list's remembered position
char choice_title[32];      // lives as long as the choice box
}  // namespace

int16_t delete_choice(const file_record &record, int16_t, directory_record *areas, int16_t area_count) {
    const std::string name(record.filename());
    std::snprintf(choice_title, sizeof choice_title, "File: %s", name.c_str());
    int16_t box;
    const int16_t choice = choice_box({.tile_title = choice_title, .height = 3, .clear = false, .areas = areas,
                                       .area_count = area_count},
                                      {" Remove From BBS Database and Delete File From Disk",
                                       " Only Remove From BBS Database"},
                                      &box);
    wn_delw(box);
    return choice;
}

void delete_tagged_files(const config_record &config, directory_record *areas, int16_t area_count) {
    int16_t list = wn_no_window, listing = wn_no_window;
    const int16_t area = choose_tagged_files(config, areas, area_count, 79, " Select Section To Remove Files From ",
                                             &area_position, &list, &listing);
    if (area < 0) return;
    const std::string dir_path = area_dir_path(config, areas[area]);
    // The answers are gathered into one plan and carried out after the last
    // one, so the .dir and .EXT files are replaced once; an Esc ends the
    // questions and every file answered before it is removed.
    change_plan plan(areas, area_count);
    int items = 0;
    for_each_tagged_identity(dir_path, [&](const record_identity &id) {
        const int16_t choice = delete_choice(id.record, area, areas, area_count);
        if (choice < 0) return false;
        plan_delete_file(plan, items++, area, id, choice == 0);
        return true;
    });
    report_plan_failures(plan, apply_plan_waiting(config, plan), true);
    wn_delw(listing);
    wn_delw(list);
}
