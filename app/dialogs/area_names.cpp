/*
 * Prints the names in table order from the window's cursor, each line end leading to the next row.
 */
#include "app/dialogs/area_names.h"

#include <string>

#include "app/dialogs/row_text.h"
#include "window/window.h"

void print_area_names(const directory_record *areas, int16_t count, int16_t window) {
    for (int16_t i = 0; i < count; ++i) {
        const std::string name = row_text(areas[i].name());
        vs_printf(window, 0, 15, 0, i + 1 < count ? " %s\n" : " %s", name.c_str());
    }
}
