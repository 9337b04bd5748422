#include "app/dialogs/area_list.h"

#include "app/dialogs/area_names.h"
#include "app/dialogs/pick_list.h"
#include "window/window.h"

int16_t pick_area(directory_record *areas, int16_t area_count, int16_t width, const char *tile_title,
                  int16_t *position, int16_t *window) {
    *window = wn_createw(area_count, 80, 1, 1, 1, 1, 10, width, 0, wn_border_frame, nullptr, tile_title);
    wn_openw(*window);
    print_area_names(areas, area_count, *window);
    const int16_t choice = pick_list(*window, area_count, 0, *position, 0, 1, 0, areas, area_count, 1, 0);
    *position = remember_position(*position, choice);
    return choice;
}
