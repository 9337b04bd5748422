// The file listing of one area: name, size and description of every file,
// picked or tagged through the pick list.
#pragma once

#include <cstdint>
#include <vector>

#include "app/bbsdata/records.h"

// The area listed last; the archive view reads it.
extern directory_record current_area;

// The records the last listing showed, as it read them (record n at index
// n - 1): what the operator chose and tagged there, whatever the file has
// become since.
extern std::vector<file_record> listed_records;

// The most rows a listing's virtual screen holds at 80 columns (its cells
// must stay within the window library's limit).
constexpr int16_t listing_max_rows = 409;

// Lists area `area` of the table in a window over the lower half of the
// screen and runs the pick list over it. *window receives the window opened
// (the listing, or the no-files box), which the caller deletes. Returns the
// chosen file's 0-based index, -1 for Esc, no files or no readable .dir file,
// -3 for Del. Tags go to tag_list as record numbers.
int16_t list_area_files(const directory_record *areas, int16_t area, int16_t *window,
                        int16_t tagging, int16_t start, int16_t area_count);
