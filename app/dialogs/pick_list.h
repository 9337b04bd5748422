// The one list widget: a marker over the rows of an open window, paging,
// sideways view, tagging, help and the hot keys.
#pragma once

#include <cstdint>

#include "app/dialogs/hotkeys.h"
#include "app/dialogs/tags.h"

// Results besides the chosen item's 0-based index.
constexpr int16_t pick_escape = -1;
constexpr int16_t pick_empty = -2;
constexpr int16_t pick_deleted = -3;

// The marker and the tag mark.
constexpr unsigned char pick_marker = 0xAF;
constexpr int16_t pick_marker_colour = 12;
constexpr int16_t pick_chosen_colour = 15;

// Runs the list over rows 1 to count of window's tile 0. start 0 is item 1,
// a start above count is the last item; wrap exactly 1 makes the ends wrap
// around; clear empties the tags before the first key; archive_view enables
// V, search_keys S and F, del_closes Del (-3). Returns the chosen item's
// 0-based index, -1 for Esc/Q, -2 for an empty list, -3 for Del.
int16_t pick_list(int16_t window, int16_t count, int16_t tagging, int16_t start, int16_t wrap,
                  int16_t clear, int16_t archive_view, const directory_record *areas,
                  int16_t area_count, int16_t search_keys, int16_t del_closes);

// The F1 help window; returns after any key.
void show_help();

// A pick-list result as a remembered position: the chosen index plus one, or
// the old position when nothing was chosen (Esc, empty list, Del).
inline int16_t remember_position(int16_t old_position, int16_t result) {
    return result >= 0 ? int16_t(result + 1) : old_position;
}
