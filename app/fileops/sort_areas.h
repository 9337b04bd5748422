// The two sort items of the main menu: "Sort Files" (one area the operator
// picks) and "Sort Files(ALL)" (every area in turn).
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string_view>

// Asks for the order, then for the area, and sorts that area's .dir file.
void sort_one_area(const config_record &config, directory_record *areas, int16_t area_count);

// Asks for the order and sorts every area's .dir file, listing each in the
// queue window; a key pressed meanwhile ends the run after the current area.
void sort_every_area(const config_record &config, directory_record *areas, int16_t area_count);

// The order list: a window with the three orders, run through the pick
// list (its hot keys work on the area table). Returns the order (0..2) with
// *window holding the list, which stays on the screen for the caller to
// delete; or a negative pick-list result, the list already deleted.
int16_t pick_sort_order(directory_record *areas, int16_t area_count, int16_t *window);
