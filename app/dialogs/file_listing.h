// The file listing of one area: name, size and description of every file,
// picked or tagged through the pick list.
#pragma once

#include <cstdint>

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/records.h"

// The area listed last; the archive view reads it.
extern directory_record current_area;

// The .dir file as the last listing read it: the records the operator chose
// and tagged there (record n on row n), whatever the file has become since.
extern dir_image listed_image;

// Lists area `area` of the table (its .dir file found through the
// configuration's paths) in a window over the lower half of the screen and
// runs the pick list over it. *window receives the window opened
// (the listing, or the no-files box), which the caller deletes. Returns the
// chosen file's 0-based index, -1 for Esc, no files or no readable .dir file,
// -3 for Del. Tags are record numbers (tagged_items).
int16_t list_area_files(const config_record &config, const directory_record *areas, int16_t area,
                        int16_t *window, int16_t tagging, int16_t start, int16_t area_count);
