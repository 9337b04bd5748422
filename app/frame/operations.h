// The main menu's items with what each runs, and the pick list's hot keys:
// one table each.
#pragma once

#include <cstdint>

#include "app/bbsdata/records.h"

constexpr int menu_item_count = 11;

// An operation of the main menu: it gets the run's configuration, the area
// table of the pass (room for 64 records) and its area count, and returns to
// the menu.
using menu_operation = void (*)(const config_record &config, directory_record *areas, int16_t area_count);

// One item of the main menu: its title, shown from column 2, and what it runs.
struct menu_item {
    const char *title;
    menu_operation operation;  // null: the item returns to the menu at once
};

// The main menu in its order: item n (1..11) is menu_items[n - 1].
extern menu_item menu_items[menu_item_count];

// Runs item (1..11) when it has an operation.
void run_menu_item(const config_record &config, int16_t item, directory_record *areas, int16_t area_count);

// Fills the pick list's hot-key table with the operations that exist, each
// working with `config`, which must stay in place while the table is used.
void install_hotkeys(const config_record &config);
