// The one list widget: a marker over the rows of an open window, paging,
// sideways view, tagging, help and the hot keys, and the mouse, whose
// clicks, drags and wheel take the same steps as the keys.
#pragma once

#include <cstdint>
#include <functional>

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

// A list whose rows are drawn as they come into view, for lists longer than
// a virtual screen can hold: the window's virtual screen is as high as its
// interior and holds only the rows in view. The list scrolls as if the
// virtual screen held all `rows` rows (at least the item count): the
// current item on the top line except near the end, the scroll bar's thumb
// where it would stand. draw(window, first) fills every row of the virtual
// screen afresh with items first, first + 1, ... (a row beyond the last item
// as a new virtual screen has it); the marker and the tag marks are the
// list's own and are put back over the drawn rows.
struct pick_rows {
    int32_t rows = 0;
    std::function<void(int16_t window, int16_t first)> draw;
};

// What a list asks of pick_list, by name:
//   pick_list(menu, {.count = 11, .start = menu_position, .wrap = true, .clear = true,
//                    .areas = areas, .area_count = area_count})
struct pick_list_options {
    int16_t count = 0;          // items on rows 1 to count; 0 returns -2 at once
    int16_t start = 0;          // item to start on; 0 is item 1, above count the last
    bool tagging = false;       // Space, T and U tag and untag
    bool wrap = false;          // the ends wrap around
    bool click_picks = false;   // a click on an item chooses it at once (menus, choice boxes)
    bool clear = false;         // the tags are emptied before the first key
    bool archive_view = false;  // V views the current item's archive
    bool search_keys = false;   // S and F search and find in all areas
    bool del_closes = false;    // Del ends the list with -3
    const directory_record *areas = nullptr;  // for the N, S and F hot keys
    int16_t area_count = 0;
    const pick_rows *rows = nullptr;  // rows drawn on demand; null: the caller printed every row
};

// Runs the list over rows 1 to count of window's tile 0. Returns the chosen
// item's 0-based index, -1 for Esc/Q, -2 for an empty list, -3 for Del.
int16_t pick_list(int16_t window, const pick_list_options &options);

// The same with the eleven arguments in their documented order; a flag is on
// when not 0, except wrap, which wraps only when exactly 1.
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
