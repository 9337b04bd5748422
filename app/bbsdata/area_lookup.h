// An area named the way an operator names one: by its number, its name or
// its data file name.
#pragma once

#include "app/bbsdata/records.h"

#include <string_view>
#include <vector>

// The 0-based index of the area an argument names: its 1-based number as
// the full-screen lists show it, its name (exact, any case) or its data file
// name (AREA01, any case), tried in this order. -1 when none.
int find_area(const std::vector<directory_record> &table, std::string_view argument);
