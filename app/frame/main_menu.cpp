#include "app/frame/main_menu.h"

#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/bbs_config.h"
#include "app/dialogs/pick_list.h"
#include "app/frame/about.h"
#include "app/frame/operations.h"
#include "window/window.h"

int16_t menu_position = 0;
bool menu_dirs_missing = false;

namespace {
constexpr const char *menu_items[menu_item_count] = {
    " Change File Information\n", " Create Master File List\n", " Create Report By Dates\n",
    " Delete Files\n",            " Manage File Areas\n",       " Move Files\n",
    " Sort Files\n",              " Sort Files(ALL)\n",         " Upload Files\n",
    " Upload Files(ALL)\n",       " Virus Scan Files\n",
};
}  // namespace

int16_t main_menu(directory_record *areas, int16_t area_count) {
    wn_default_scroll = 0;
    const int16_t about = wn_createw({.vs_rows = 24, .vs_cols = 59, .x = 30, .y = 1, .height = 24,
                                      .width = 49});
    wn_openw(about);
    write_about(about);
    const int16_t menu = wn_createw({.vs_rows = 23, .vs_cols = 26, .x = 1, .y = 1, .height = 23, .width = 26,
                                     .tile_title = "Select Menu: F1 = HELP"});
    wn_openw(menu);
    for (const char *item : menu_items) vs_printstr(menu, 0, 15, 0, item);

    const int16_t result = pick_list(menu, {.count = menu_item_count, .start = menu_position, .wrap = true,
                                            .clear = true, .areas = areas, .area_count = area_count});
    wn_delw(menu);
    wn_delw(about);
    wn_default_scroll = 2;
    menu_position = remember_position(menu_position, result);
    return result >= 0 ? int16_t(result + 1) : result;
}

int16_t menu_pass() {
    // Room for the most records dirs.dat can give, whatever the count.
    std::vector<directory_record> areas;
    const int loaded = load_area_table(bbs_config, areas);
    const int16_t count = int16_t(loaded < 0 ? 0 : loaded);
    areas.resize(max_areas);

    const int16_t item = main_menu(areas.data(), count);
    if (loaded < 0) {
        menu_dirs_missing = true;
        return -1;
    }
    if (item >= 1 && item <= menu_item_count) run_menu_item(item, count, areas.data());
    return item;
}
