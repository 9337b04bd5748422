/*
 * Builds the area window, fills it and runs the pick list on it in one call that returns when the
 * operator leaves or chooses.
 */
#include "app/dialogs/area_list.h"

#include "app/dialogs/area_names.h"
#include "app/dialogs/pick_list.h"
#include "window/window.h"

int16_t pick_area(directory_record *areas, int16_t area_count, int16_t width, const char *tile_title,
                  int16_t *position, int16_t *window) {
    *window = wn_createw({.vs_rows = area_count, .vs_cols = 80, .x = 1, .y = 1, .height = 10, .width = width,
                          .tile_title = tile_title});
    wn_openw(*window);
    print_area_names(areas, area_count, *window);
    // Del is not enabled here, so the result is a 0-based area or a negative code, which callers
    // must test before indexing.
    const int16_t choice = pick_list(*window, {.count = area_count, .start = *position, .clear = true,
                                               .search_keys = true, .areas = areas,
                                               .area_count = area_count});
    *position = remember_position(*position, choice);
    return choice;
}
