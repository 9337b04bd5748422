// The main menu beside the about window, and one pass of the main loop.
#pragma once

#include <cstdint>

#include "app/bbsdata/records.h"

// The menu's remembered position: the last chosen item (1..11), 0 at start.
extern int16_t menu_position;

// Shows the about window and the menu and runs the pick list on it. Returns
// the chosen item 1..11, or -1 when the operator left with Esc or Q.
int16_t main_menu(directory_record *areas, int16_t area_count);

// How a pass of the main loop ended: another pass follows, or the run ends
// because the operator left the menu or dirs.dat could not be opened.
enum class pass_end { again, left_menu, dirs_missing };

// One pass: reads dirs.dat afresh through the configuration's paths, shows
// the menu and runs the chosen item with the configuration.
pass_end menu_pass(const config_record &config);
