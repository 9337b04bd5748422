// The tile's view and its scroll-bar thumbs.
#include "window/checks.h"
#include "window/compose.h"
#include "window/errors.h"
#include "window/model.h"
#include "window/tile.h"

int16_t wn_locatevs(int16_t w, int16_t t, int16_t view_col, int16_t view_row) {
    if (int16_t code = wn_check(w, t, op_wn_locatevs)) return code;
    wn_tile_record &tile = *wn_tile(w, t);
    tile.view_col = view_col;
    tile.view_row = view_row;
    // Must come between storing the requested view and refreshing, because wn_updatet computes
    // cell addresses from the view without checking it.
    const int16_t moved = wn_fit(w);
    wn_refresh(w, t, 1);
    return moved ? wn_view_moved : 0;
}

int16_t wn_togscroll(int16_t w, int16_t t, uint8_t tracks) {
    if (int16_t code = wn_check(w, t, op_wn_togscroll)) return code;
    wn_tile(w, t)->scroll_tracks = tracks;
    // The active window counts as unobscured, so its bars can be drawn directly. Another window
    // may lie partly under others and goes through wn_refresh, which respects the stacking.
    if (wn_active == uint16_t(w))
        wn_drawscrollbars(w, t);
    else
        wn_refresh(w, t, 0);
    return 0;
}

namespace {

// Gives the position as a fraction of the scrolling range: 100 rows in a tile of 20 leave a range
// of 80, so view 41 gives 0.5 and view 81 gives 1.0. A range below 1 means everything fits, and
// returning early also avoids dividing by zero.
double thumb(int view, int range) {
    if (range < 1) return 0.0;
    const double value = double(view - 1) / double(range);
    return value > 1.0 ? 1.0 : value;
}

}  // namespace

int16_t wn_updatescroll(int16_t w, int16_t t) {
    if (int16_t code = wn_check(w, t, op_wn_togscroll)) return code;
    const wn_window_record &win = *wn_table[w];
    wn_tile_record &tile = *win.tiles[t];
    tile.hthumb = thumb(tile.view_col, tile.vs_cols - win.width);
    tile.vthumb = thumb(tile.view_row, tile.vs_rows - tile.height);
    return wn_togscroll(w, t, tile.scroll_tracks);
}

int16_t wn_updatescroll_rows(int16_t w, int16_t t, long first_row, long rows) {
    if (int16_t code = wn_check(w, t, op_wn_togscroll)) return code;
    const wn_window_record &win = *wn_table[w];
    wn_tile_record &tile = *win.tiles[t];
    tile.hthumb = thumb(tile.view_col, tile.vs_cols - win.width);
    // With 500 rows, a height of 20 and first_row 241 this is 240 / 480 = 0.5.
    tile.vthumb = thumb(int(first_row), int(rows - tile.height));
    return wn_togscroll(w, t, tile.scroll_tracks);
}
