// What the main menu's items and the pick list's hot keys run: one table
// each, filled in as the operations are built.
#pragma once

#include <cstdint>

#include "app/bbsdata/records.h"

constexpr int menu_item_count = 11;

// An operation of the main menu: it gets the area count and the area table
// of the pass (room for 64 records) and returns to the menu.
using menu_operation = void (*)(int16_t area_count, directory_record *areas);

// Item n (1..11) runs menu_operations[n - 1]; a null entry returns to the
// menu at once.
extern menu_operation menu_operations[menu_item_count];

// Runs item (1..11) when it has an operation.
void run_menu_item(int16_t item, int16_t area_count, directory_record *areas);

// Fills the pick list's hot-key table with the operations that exist.
void install_hotkeys();
