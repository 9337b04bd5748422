/*
 * Runs one round of the main menu: menu_pass loads the area table afresh, main_menu shows the
 * choices beside the about text, and the picked operation gets that table. The caller repeats
 * menu_pass for as long as it returns again.
 */
#include "app/frame/main_menu.h"

#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/pick_list.h"
#include "app/frame/about.h"
#include "app/frame/operations.h"
#include "window/window.h"

int16_t menu_position = 0;

int16_t main_menu(directory_record *areas, int16_t area_count) {
    wn_default_scroll = 0;
    const int16_t about = wn_createw({.vs_rows = 24, .vs_cols = 59, .x = 30, .y = 1, .height = 24,
                                      .width = 49});
    wn_openw(about);
    write_about(about);
    const int16_t menu = wn_createw({.vs_rows = 23, .vs_cols = 26, .x = 1, .y = 1, .height = 23, .width = 26,
                                     .tile_title = "Select Menu: F1 = HELP"});
    wn_openw(menu);
    for (const menu_item &item : menu_items) vs_printf(menu, 0, 15, 0, " %s\n", item.title);

    const int16_t result = pick_list(menu, {.count = menu_item_count, .start = menu_position, .wrap = true, .click_picks = true,
                                            .clear = true, .areas = areas, .area_count = area_count});
    wn_delw(menu);
    wn_delw(about);
    // The same value run_main_loop sets at the start, not a saved one; the two must be changed
    // together.
    wn_default_scroll = 2;
    menu_position = remember_position(menu_position, result);
    // Row 0 becomes item 1; negative results pass unchanged for menu_pass to test.
    return result >= 0 ? int16_t(result + 1) : result;
}

pass_end menu_pass(const config_record &config) {
    // Room for the most records dirs.dat can give, whatever the count.
    std::vector<directory_record> areas;
    const int loaded = load_area_table(config, areas);
    const int16_t count = int16_t(loaded < 0 ? 0 : loaded);
    areas.resize(max_areas);

    const int16_t item = main_menu(areas.data(), count);
    // Tested before Esc, so when the table cannot be loaded the menu still appears once, with
    // count 0, and whatever is chosen ends the run as dirs_missing.
    if (loaded < 0) return pass_end::dirs_missing;
    if (item == pick_escape) return pass_end::left_menu;
    if (item >= 1 && item <= menu_item_count) run_menu_item(config, item, areas.data(), count);
    return pass_end::again;
}
