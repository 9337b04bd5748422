// The move operation's dialogs and the order of its steps.
#include "app/fileops/move.h"

#include "app/bbsdata/bbs_config.h"
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/change_apply.h"
#include "app/bbsdata/dir_reader.h"
#include "app/bbsdata/names.h"
#include "app/fileops/tagged_files.h"
#include "app/dialogs/area_names.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "app/fileops/file_plans.h"
#include "window/window.h"

#include <cstdio>
#include <string>

namespace {

int16_t source_position = 0;  // remembered positions of the two area lists
int16_t target_position = 0;

constexpr char exists_text[] = "               File Already Exists In That Directory  : Skipped ";

// The target list's title lives as long as its window.
char target_title[64];

}  // namespace

int16_t target_has_file(int16_t target, const file_record &record, const directory_record *areas) {
    dir_reader reader(area_dir_path(bbs_config, areas[target]));
    if (!reader.is_open()) return -2;
    const std::string moved = padded_form(record.filename());
    file_record r;
    while (reader.next(r)) {
        if (padded_form(r.filename()) != moved) continue;
        message_line(exists_text);
        return -1;
    }
    return -2;
}

void move_one_file(directory_record *areas, int16_t area_count, int16_t source, int16_t target,
                   const record_identity &id) {
    change_plan plan(areas, area_count);
    plan_move_file(plan, 0, source, target, id);
    report_plan_failures(plan, apply_plan_waiting(bbs_config, plan), true);
}

void move_tagged_files(directory_record *areas, int16_t area_count) {
    int16_t list = wn_no_window, listing = wn_no_window;
    const int16_t source = choose_tagged_files(areas, area_count, 80, " Select Section To Move Files From ",
                                               &source_position, &list, &listing);
    if (source < 0) return;
    // Each file is moved before the next target list is shown, so an Esc
    // leaves every file handled so far moved.
    for_each_tagged_identity(area_dir_path(bbs_config, areas[source]), [&](const record_identity &id) {
        const file_record &record = id.record;
        std::snprintf(target_title, sizeof target_title, " Move %s To Which Section? ",
                      std::string(record.filename()).c_str());
        const int16_t targets = wn_createw({.vs_rows = area_count, .vs_cols = 80, .x = 2, .y = 2, .height = 8,
                                            .width = 76, .tile_title = target_title});
        wn_openw(targets);
        print_area_names(areas, area_count, targets);
        const int16_t t = pick_list(targets, {.count = area_count, .start = target_position, .areas = areas,
                                              .area_count = area_count});
        if (t >= 0 && target_has_file(t, record, areas) == -2) {
            target_position = int16_t(t + 1);
            move_one_file(areas, area_count, source, t, id);
        }
        wn_delw(targets);
        return t >= 0;  // Esc at a target list ends the run
    });
    wn_delw(listing);
    wn_delw(list);
}
