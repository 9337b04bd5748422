// Filling an area-list window with the areas' names.
#pragma once

#include <cstdint>

#include "app/bbsdata/records.h"

// Area i on row i + 1 as " name" in colour 15 on 0; the last one without a
// line end, so that a window of exactly count rows does not scroll.
void print_area_names(const directory_record *areas, int16_t count, int16_t window);
