// The move operation's dialogs and the order of its steps.
#include "app/fileops/move.h"

#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/fileops/tagged_files.h"
#include "app/dialogs/area_names.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "app/change/area_full.h"
#include "app/change/file_plans.h"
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

void move_tagged_files(const config_record &config, directory_record *areas, int16_t area_count) {
    int16_t list = wn_no_window, listing = wn_no_window;
    const int16_t source = choose_tagged_files(config, areas, area_count, 80, " Select Section To Move Files From ",
                                               &source_position, &list, &listing);
    if (source < 0) return;
    // The answers are gathered and carried out together after the last one:
    // an Esc at a target list, or a target that is full, ends the questions,
    // and every file answered before it is moved.
    move_run run(areas, area_count, source);
    for_each_tagged_identity(area_dir_path(config, areas[source]), [&](const record_identity &id) {
        std::snprintf(target_title, sizeof target_title, " Move %s To Which Section? ",
                      std::string(id.record.filename()).c_str());
        const int16_t targets = wn_createw({.vs_rows = area_count, .vs_cols = 80, .x = 2, .y = 2, .height = 8,
                                            .width = 76, .tile_title = target_title});
        wn_openw(targets);
        print_area_names(areas, area_count, targets);
        const int16_t t = pick_list(targets, {.count = area_count, .start = target_position, .areas = areas,
                                              .area_count = area_count});
        bool go_on = t >= 0;  // Esc at a target list ends the run
        if (t >= 0) {
            switch (plan_move_answer(config, run, t, id)) {
            case move_answer::planned:
                target_position = int16_t(t + 1);
                break;
            case move_answer::exists:
                message_line(exists_text);
                break;
            case move_answer::full:
                message_box(any_key_title, area_full_text);  // this file and the rest stay
                go_on = false;
                break;
            }
        }
        wn_delw(targets);
        return go_on;
    });
    report_plan_failures(run.plan, apply_plan_waiting(config, run.plan), true);
    wn_delw(listing);
    wn_delw(list);
}
