// The list of areas that most operations start with: a window at the top of
// the screen with one row per area, the areas' names in it, and the pick
// list over it (no tagging, no wrap-around, tags cleared, search keys on).
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// Creates and opens the list (interior 10 rows high and `width` wide, the
// tile title on its bottom border) and runs the pick list from *position.
// *window receives the list, which stays open for the caller to delete. A
// choice is remembered in *position. Returns the pick list's result.
int16_t pick_area(directory_record *areas, int16_t area_count, int16_t width, const char *tile_title,
                  int16_t *position, int16_t *window);
