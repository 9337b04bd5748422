/*
 * Decides how much of a window, a tile or a single cell is hidden, by comparing screen rectangles
 * along the stacking list. The whole-window and tile queries differ only in the rectangle they
 * pass to the shared helpers. The active window is treated as topmost wherever it stands in the
 * list, so the walk skips it and it is tested separately afterwards. wn_refresh relies on the
 * answers to choose between drawing nothing, drawing directly and recomposing the screen.
 */
#include "window/visibility.h"

#include "window/model.h"

bool wn_rect_inside(const wn_rect &a, const wn_rect &b) {
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

// Edges are inclusive, so rectangles sharing one row or column overlap: a bottom of 5 and a top of
// 5 are not apart, 5 and 6 are.
bool wn_rect_apart(const wn_rect &a, const wn_rect &b) {
    return b.bottom < a.top || b.top > a.bottom || b.left > a.right || b.right < a.left;
}

namespace {

// Calls f with the rectangle of each window above w (not the active one)
// until f returns true; true when it did.
template <class F>
bool any_above(int16_t w, F f) {
    for (uint16_t u = wn_table[w]->next; u != wn_no_window; u = wn_table[u]->next) {
        if (u == wn_active || wn_table[u]->closed) continue;
        if (f(wn_window_rect(int16_t(u)))) return true;
    }
    return false;
}

// Only a single window holding all of r counts. Two windows that hide it between them still give
// 0, so 0 does not mean that something shows.
int16_t covered(int16_t w, const wn_rect &r) {
    if (wn_active == uint16_t(w)) return 0;
    if (any_above(w, [&](const wn_rect &above) { return wn_rect_inside(r, above); })) return 1;
    if (wn_active != wn_no_window && wn_rect_inside(r, wn_window_rect(int16_t(wn_active)))) return 2;
    return 0;
}

int16_t unobscured(int16_t w, const wn_rect &r) {
    if (wn_active == uint16_t(w)) return 1;
    if (any_above(w, [&](const wn_rect &above) { return !wn_rect_apart(r, above); })) return 0;
    if (wn_active != wn_no_window && !wn_rect_apart(r, wn_window_rect(int16_t(wn_active)))) return 0;
    return 1;
}

bool holds(const wn_rect &r, int col, int row) {
    return col >= r.left && col <= r.right && row >= r.top && row <= r.bottom;
}

}  // namespace

int16_t wn_covered(int16_t w) { return covered(w, wn_window_rect(w)); }
int16_t wn_unobscured(int16_t w) { return unobscured(w, wn_window_rect(w)); }
int16_t wn_tilecovered(int16_t w, int16_t t) { return covered(w, wn_tile_rect(w, t)); }
int16_t wn_tileunobscured(int16_t w, int16_t t) { return unobscured(w, wn_tile_rect(w, t)); }

int16_t vs_inview(int16_t w, int16_t t, uint16_t col, uint16_t row) {
    const wn_window_record &win = *wn_table[w];
    const wn_tile_record &tile = *win.tiles[t];
    const int b = wn_border_gap(win);
    // Going through uint16_t turns a negative position into a large one, so column -1 becomes
    // 65535 and fails an ordinary view's upper bound. With view_col 5, width 20 and b 0, columns 5
    // to 24 are in view.
    const unsigned vc = uint16_t(tile.view_col), vr = uint16_t(tile.view_row);
    const unsigned shown_cols = unsigned(win.width + 2 * b), shown_rows = unsigned(tile.height + 2 * b);
    return (vc <= col && col < vc + shown_cols && vr <= row && row < vr + shown_rows) ? 1 : 0;
}

int16_t vs_cellvisible(int16_t w, int16_t t, int16_t col, int16_t row) {
    if (!vs_inview(w, t, uint16_t(col), uint16_t(row))) return 0;
    if (wn_active == uint16_t(w)) return 1;
    const wn_window_record &win = *wn_table[w];
    const wn_tile_record &tile = *win.tiles[t];
    const int b = wn_border_gap(win);
    const int sc = win.x + 1 - b + col - tile.view_col;
    const int sr = win.y + tile.row_offset + 1 - b + row - tile.view_row;
    // Tested before the active window, so a cell hidden by both gives 0 rather than 2.
    if (any_above(w, [&](const wn_rect &above) { return holds(above, sc, sr); })) return 0;
    if (wn_active != wn_no_window && holds(wn_window_rect(int16_t(wn_active)), sc, sr)) return 2;
    return 1;
}
