// Main-menu item 2: the master file list written from the menu, with the
// level and path keyed into prompts and the lines echoed while they are
// written.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// Writes the list of the areas visible at the keyed level. Areas whose .dir
// file cannot be opened are left out. A key pressed while it runs ends the
// list after the current area (the total line is still written). A list
// file that cannot be created is told in a box naming it.
void master_list_interactive(const config_record &config, directory_record *areas, int16_t area_count);
