// The main menu beside the about window, and one pass of the main loop.
#pragma once

#include <cstdint>

#include "app/bbsdata/records.h"

// The menu's remembered position: the last chosen item (1..11), 0 at start.
extern int16_t menu_position;

// Shows the about window and the menu and runs the pick list on it. Returns
// the chosen item 1..11, or -1 when the operator left with Esc or Q.
int16_t main_menu(directory_record *areas, int16_t area_count);

// One pass: reads dirs.dat afresh, shows the menu and runs the chosen item.
// Returns -1 when the run is to end (menu left, or dirs.dat missing).
int16_t menu_pass();
// Whether the last pass ended the run because dirs.dat could not be opened.
extern bool menu_dirs_missing;
