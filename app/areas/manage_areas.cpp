#include "app/areas/manage_areas.h"

#include "app/bbsdata/area_table.h"
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/dialogs/area_names.h"
#include "app/dialogs/choice_box.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/notice.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "window/device/key_words.h"
#include "window/window.h"

namespace {

// Kept as the picked index plus one, the form handed back to pick_list as start; 0 until a first
// pick.
int16_t menu_position = 0;  // remembered positions of the three lists
int16_t insert_position = 0;
int16_t delete_position = 0;

constexpr char limit_text[] = "\n\n\n                       Max Numbers of Dirs Reached";

// Carries out a change of dirs.dat; a file that is there but cannot be
// written is told (one that is missing is not: nothing was written).
void apply_area_change(const config_record &config, const change_plan &plan) {
    report_plan_failures(plan, apply_plan_waiting(config, plan), false);
}

// The caller owns the returned window and must end with wn_delw. rows sets the length of the
// virtual screen, while the window's height stays 11.
int16_t open_list(int16_t rows, const char *tile_title, const directory_record *areas, int16_t area_count) {
    const int16_t w = wn_createw({.vs_rows = rows, .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 80,
                                  .tile_title = tile_title});
    wn_openw(w);
    print_area_names(areas, area_count, w);
    return w;
}

// Before an area is added or deleted anywhere but at the end of the table:
// the BBS's callers choose the areas of their new-file scan by number (in
// their user records, which this program does not touch), so every choice
// behind the position shifts by one. The box says so; Esc keeps the table.
bool shift_accepted(const char *line) {
    const int16_t w = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 80,
                                  .tile_title = shift_title});
    wn_openw(w);
    vs_printstr(w, 0, 3, 0, notice_text(line).c_str());
    const uint16_t k = kb_getkey();
    wn_delw(w);
    return k != key::esc;
}

}  // namespace

void manage_file_areas(const config_record &config, directory_record *areas, int16_t area_count) {
    int16_t menu;
    const int16_t choice = choice_box({.tile_title = " Manage File Areas ", .x = 1, .y = 1, .width = 79,
                                       .start = menu_position, .areas = areas, .area_count = area_count},
                                      {" Add A Transfer Section", " Delete A Transfer Section"}, &menu);
    if (choice < 0) {
        wn_delw(menu);
        return;
    }
    menu_position = int16_t(choice + 1);
    if (choice == 0) {
        if (area_count + 1 >= area_add_limit)
            message_box(any_key_title, limit_text);
        else
            add_area(config, areas, area_count);
    } else {
        delete_area(config, areas, area_count);
    }
    wn_delw(menu);
}

void add_area(const config_record &config, directory_record *areas, int16_t area_count) {
    const int16_t list = open_list(int16_t(area_count + 1), " Select Position To Insert Before ", areas, area_count);
    const int16_t p = pick_list(list, {.count = int16_t(area_count + 1), .start = insert_position,
                                       .clear = true, .search_keys = true, .areas = areas,
                                       .area_count = area_count});
    if (p >= 0) {
        insert_position = int16_t(p + 1);
        if (p == area_count || shift_accepted(insert_shift_line)) {
            change_plan plan(areas, area_count);
            plan_insert_area(plan, 0, 0, p, new_area_record(config.default_path()));
            apply_area_change(config, plan);
        }
    }
    wn_delw(list);
}

void delete_area(const config_record &config, directory_record *areas, int16_t area_count) {
    if (area_count <= 0) return;  // the list would offer nothing
    const int16_t list = open_list(area_count, " Select Transfer Section To Delete ", areas, area_count);
    const int16_t d = pick_list(list, {.count = area_count, .start = delete_position, .clear = true,
                                       .search_keys = true, .areas = areas, .area_count = area_count});
    if (d >= 0) {
        delete_position = int16_t(d + 1);
        if (d == area_count - 1 || shift_accepted(delete_shift_line)) {
            change_plan plan(areas, area_count);
            plan_remove_area(plan, 0, 0, d);
            apply_area_change(config, plan);
        }
    }
    wn_delw(list);
}
