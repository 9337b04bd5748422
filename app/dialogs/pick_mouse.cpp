#include "app/dialogs/pick_mouse.h"

#include <algorithm>

namespace {

using what = pick_step::what;
using gesture = pick_mouse::gesture;

bool in_frame(const pick_view &v, int col, int row) {
    return col >= v.frame_left && col <= v.frame_right && row >= v.frame_top && row <= v.frame_bottom;
}

// The item shown on a screen row of the list, 0 when the row shows none.
int32_t item_at(const pick_view &v, int col, int row) {
    if (col < v.left || col > v.right || row < v.top || row > v.bottom) return 0;
    const int32_t item = v.top_item + (row - v.top);
    return item >= 1 && item <= v.count ? item : 0;
}

// The item a thumb on a track row stands for: the track's ends are the
// list's ends, every item between them reachable as far as the track's
// rows allow.
int32_t item_for_track_row(const pick_view &v, int row) {
    const int span = v.track_bottom - v.track_top;
    if (span <= 0 || v.count <= 1) return 1;
    const int r = std::clamp(row, int(v.track_top), int(v.track_bottom)) - v.track_top;
    const long long off = (static_cast<long long>(r) * (v.count - 1) + span / 2) / span;
    return int32_t(1 + off);
}

void press(pick_mouse &m, const pick_view &v, const mouse_event &e, bool tagging, std::vector<pick_step> &out) {
    const int col = e.col + 1, row = e.row + 1;
    m = pick_mouse{gesture::none, 0, false, false, false, int16_t(row), m.clicked_item};
    if (e.button == mouse_event::left && v.bar_col && col == v.bar_col) {
        if (row == v.up_row) {
            m.held = gesture::arrow_up;
            out.push_back({what::up});
            return;
        }
        if (row == v.down_row) {
            m.held = gesture::arrow_down;
            out.push_back({what::down});
            return;
        }
        if (v.thumb_row && row >= v.track_top && row <= v.track_bottom) {
            if (row == v.thumb_row) m.held = gesture::thumb;
            else out.push_back({row < v.thumb_row ? what::page_up : what::page_down});
            return;
        }
    }
    if (!in_frame(v, col, row)) {
        if (e.button == mouse_event::left) m.held = gesture::outside;
        return;
    }
    const int32_t item = item_at(v, col, row);
    if (!item) return;
    if (e.button == mouse_event::left) {
        // The second press of a double click whose first went to what came
        // before this list is no click of its own.
        if (e.clicks > 1 && !m.clicked_item) return;
        m.held = gesture::click;
        m.second_click = e.clicks > 1;
    } else if (e.button == mouse_event::right && tagging) {
        m.held = gesture::tag;
    } else {
        return;
    }
    m.press_item = int16_t(item);
    m.bar_was_there = item == v.position;
}

// A drag moves the bar as far as the mouse moved, past the list's top or
// bottom row one row for each report; a right-button drag tags every row
// the bar passes.
void drag(pick_mouse &m, const pick_view &v, const mouse_event &e, std::vector<pick_step> &out) {
    const int row = e.row + 1;
    if (m.held == gesture::thumb) {
        out.push_back({what::move_to, item_for_track_row(v, row)});
        return;
    }
    if (m.held != gesture::click && m.held != gesture::tag) return;
    int rows = row - m.last_drag_row;
    if (row < v.top) rows = -1;
    else if (row > v.bottom) rows = 1;
    m.last_drag_row = int16_t(row);
    if (rows == 0) return;
    if (!m.dragged) {
        m.dragged = true;
        out.push_back({what::move_to, m.press_item});
        if (m.held == gesture::tag) out.push_back({what::tag});
    }
    const what step = rows < 0 ? what::up : what::down;
    for (int i = 0; i < std::abs(rows); ++i) {
        out.push_back({step});
        if (m.held == gesture::tag) out.push_back({what::tag});
    }
}

void release(pick_mouse &m, const pick_view &v, const mouse_event &e, bool picks, std::vector<pick_step> &out) {
    const int col = e.col + 1, row = e.row + 1;
    const gesture g = m.held;
    m.held = gesture::none;
    if (g == gesture::outside) {
        if (!in_frame(v, col, row)) out.push_back({what::leave});
        return;
    }
    if ((g != gesture::click && g != gesture::tag) || m.dragged) return;
    if (item_at(v, col, row) != m.press_item) return;  // let go somewhere else: no click
    if (g == gesture::tag) {
        out.push_back({what::move_to, m.press_item});
        out.push_back({what::toggle_tag});
        return;
    }
    if (m.second_click && m.clicked_item) {
        // A double click: the item its first click went to, wherever the
        // view has moved it since.
        out.push_back({what::move_to, m.clicked_item});
        out.push_back({what::choose});
        return;
    }
    out.push_back({what::move_to, m.press_item});
    if (m.bar_was_there || picks) out.push_back({what::choose});
    else m.clicked_item = m.press_item;
}

}  // namespace

std::vector<pick_step> pick_mouse_steps(pick_mouse &m, const pick_view &v, const mouse_event &e, bool tagging,
                                        bool picks) {
    std::vector<pick_step> out;
    switch (e.what) {
        case mouse_event::kind::press: press(m, v, e, tagging, out); break;
        case mouse_event::kind::drag: drag(m, v, e, out); break;
        case mouse_event::kind::release: release(m, v, e, picks, out); break;
        case mouse_event::kind::wheel_up:
        case mouse_event::kind::wheel_down: {
            const int32_t by = e.what == mouse_event::kind::wheel_up ? -pick_wheel_rows : pick_wheel_rows;
            out.push_back({what::move_to, std::clamp<int32_t>(v.position + by, 1, std::max<int32_t>(1, v.count))});
            break;
        }
    }
    return out;
}

std::vector<pick_step> pick_mouse_repeat(const pick_mouse &m) {
    if (m.held == gesture::arrow_up) return {{what::up}};
    if (m.held == gesture::arrow_down) return {{what::down}};
    return {};
}
