// Delete files: tagged files leave an area's .dir file (and their extended
// descriptions its .EXT file); for each the operator chooses whether the
// file is deleted from the download directory too.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// Main-menu item "Delete Files".
void delete_tagged_files(const config_record &config, directory_record *areas, int16_t area_count);

// The choice box for one record: 0 = remove the record and delete the file,
// 1 = remove the record only, -1 = Esc. Nothing is changed yet on return.
int16_t delete_choice(const file_record &record, int16_t area, directory_record *areas, int16_t area_count);
