// Upload: files that the operator copied into an area's download directory
// and that have no record yet are offered one by one; each accepted file
// gets a new record at the front of the area's .dir file.
#pragma once

#include "app/change/upload_candidates.h"  // uploadable_name
#include "app/bbsdata/records.h"
#include "platform/dir_search.h"

#include <cstdint>
#include <string_view>

// Main-menu items "Upload Files" and "Upload Files(ALL)".
void upload_to_area(const config_record &config, directory_record *areas, int16_t area_count);
void upload_to_all_areas(const config_record &config, directory_record *areas, int16_t area_count);

// The worker of both: offers the files of area `area` that match the mask,
// printing their names into list_window. *answer is the last choice box's
// result (-1: Esc, which ends the walk). An area whose .dir or .EXT is
// damaged is told in a "File Damaged" box and nothing of it is offered;
// Upload Files tells it once the area is chosen, before the mask.
void upload_area_files(const config_record &config, int16_t area, directory_record *areas, int16_t *answer,
                       int16_t all_areas, const char *mask, int16_t list_window, int16_t area_count);

