#include "app/fileops/sort_areas.h"

#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/dialogs/area_names.h"
#include "app/dialogs/choice_box.h"
#include "app/dialogs/wait_box.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/notice.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/plan_report.h"
#include "window/window.h"

#include <string>

namespace {

// Sorts one area's .dir file as a plan of its own, under the file's lock
// and as the file is when its turn comes; a sorted file that could not be
// written, or whose lock or file another program kept, is told in a box (the
// old file is still whole), and so is a file too long to be a .dir (never
// read whole, never copied). A file that cannot be opened or read is passed
// over without a word.
void sort_area(const config_record &config, const directory_record *areas, int16_t area_count, int16_t area,
               int16_t order) {
    change_plan plan(areas, area_count);
    plan_sort_records(plan, 0, 0, area, order);
    const plan_result result = apply_plan_waiting(config, plan);
    const step_result::code_t code = result.steps[0].code;
    if (code == step_result::failed || code == step_result::locked || code == step_result::in_use ||
        code == step_result::damaged || code == step_result::journal)
        report_plan_failures(plan, result, false);
}

}  // namespace

int16_t pick_sort_order(directory_record *areas, int16_t area_count, int16_t *window) {
    const int16_t order = choice_box({.tile_title = " Pick Sorting Order / ESC To Abort ", .x = 1, .y = 1, .width = 80,
                                      .areas = areas, .area_count = area_count},
                                     {" Sort Files By Alphabetical Order",
                                      " Sort Files By Download Number ( Most Downloaded Listed First )",
                                      " Sort Files By Date Uploaded   ( Newest Files Listed First )"},
                                     window);
    if (order < 0) wn_delw(*window);
    return order;
}

void sort_one_area(const config_record &config, directory_record *areas, int16_t area_count) {
    int16_t order_window;
    const int16_t order = pick_sort_order(areas, area_count, &order_window);
    if (order < 0) return;
    const int16_t list = wn_createw({.vs_rows = area_count, .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                     .width = 80, .tile_title = " Pick Directory To Sort "});
    wn_openw(list);
    print_area_names(areas, area_count, list);
    const int16_t area = pick_list(list, {.count = area_count, .clear = true, .search_keys = true,
                                          .areas = areas, .area_count = area_count});
    if (area >= 0) sort_area(config, areas, area_count, area, order);
    wn_delw(list);
    wn_delw(order_window);
}

void sort_every_area(const config_record &config, directory_record *areas, int16_t area_count) {
    int16_t order_window;
    const int16_t order = pick_sort_order(areas, area_count, &order_window);
    if (order < 0) return;
    const int16_t queue = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                      .width = 80,
                                      .tile_title = " Sort ALL Files Queue / Any Key To Abort "});
    wn_openw(queue);
    for (int16_t i = 0; i < area_count; ++i) {
        std::string line = "Sorting: ";
        line += areas[i].name();
        line += '\n';
        vs_printstr(queue, 0, 15, 0, line.c_str());
        sort_area(config, areas, area_count, i, order);
        if (interrupt_key_pressed()) break;
    }
    wn_delw(queue);
    wn_delw(order_window);
}
