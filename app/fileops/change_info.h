// Change file information: the operator picks an area and a file, then in a
// queue window changes its file name (the download file and the extended
// description take the new name too), its description or its extended
// description; each change is written back to the area's .dir file at once.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// Main-menu item "Change File Information".
void change_file_information(const config_record &config, directory_record *areas, int16_t area_count);
