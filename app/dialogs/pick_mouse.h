// The mouse over a pick list: which of the list's own steps (the ones its
// keys take) an event stands for. Acts on the release, except on the scroll
// bar's arrows, which step at the press and again while held.
#pragma once

#include <cstdint>
#include <vector>

#include "window/device/mouse_event.h"

// Where a list stands on the screen, in 1-based screen cells.
struct pick_view {
    int16_t frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;  // the window with its frame
    int16_t top = 0, bottom = 0, left = 0, right = 0;  // the rows and columns that show items
    int32_t top_item = 1;                              // the item on the top row
    int16_t count = 0;
    int16_t position = 1;  // the bar's item
    // The vertical scroll bar on the right border: its arrows (0 when none)
    // and its track (thumb_row 0 when none).
    int16_t bar_col = 0;
    int16_t up_row = 0, down_row = 0;
    int16_t track_top = 0, track_bottom = 0, thumb_row = 0;
};

// A gesture under way, from a press to its release.
struct pick_mouse {
    enum class gesture : uint8_t { none, click, tag, thumb, arrow_up, arrow_down, outside };
    gesture held = gesture::none;
    int16_t press_item = 0;
    bool bar_was_there = false;  // the press was on the bar's row
    bool second_click = false;   // the press was the second of a double click
    bool dragged = false;
    int16_t last_drag_row = 0;
    int16_t clicked_item = 0;  // where this list's last single click put the bar
};

struct pick_step {
    enum class what : uint8_t { move_to, choose, leave, up, down, page_up, page_down, toggle_tag, tag };
    what act;
    int32_t item = 0;  // of move_to
};

// The steps an event stands for. tagging: the right button tags; picks: a
// click on an item chooses it at once (menus and choice boxes).
std::vector<pick_step> pick_mouse_steps(pick_mouse &m, const pick_view &v, const mouse_event &e, bool tagging,
                                        bool picks);

// The step of an arrow that is still held, for each repeat.
std::vector<pick_step> pick_mouse_repeat(const pick_mouse &m);

// Rows of the wheel's notch.
constexpr int pick_wheel_rows = 3;
// The wait before a held arrow repeats, and between repeats.
constexpr int pick_repeat_first_ms = 400;
constexpr int pick_repeat_next_ms = 60;
