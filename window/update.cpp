// Drawing windows into scr_target, recomposing the screen, and the hardware
// cursor's place.
#include <cstring>

#include "window/checks.h"
#include "window/compose.h"
#include "window/errors.h"
#include "window/model.h"
#include "window/visibility.h"
#include "window/device/device.h"

// Paints back to front: the desktop picture first, then the windows along the next links from
// wn_bottom, so a later window overwrites what it overlaps. Closed windows stay in the list and
// wn_draww passes over them.
void wn_redrawall() {
    // Each cell takes two bytes, so 25 rows of 80 columns make 4000.
    const size_t bytes = size_t(v_state.screen_rows) * v_state.screen_cols * 2;
    std::memcpy(scr_target, scr_desktop, bytes);
    for (uint16_t w = wn_bottom; w != wn_no_window; w = wn_table[w]->next) wn_draww(int16_t(w));
}

int16_t wn_draww(int16_t w) {
    wn_window_record *win = wn_window_or_report(w, op_wn_draww);
    if (!win) return wn_err_bad_window;
    if (win->closed) return wn_nothing_to_do;
    if (win->border != wn_border_none) wn_drawframe(w);
    wn_updatew(w);
    return 0;
}

int16_t wn_updatew(int16_t w) {
    wn_window_record *win = wn_window_or_report(w, op_wn_updatew);
    if (!win) return wn_err_bad_window;
    if (win->closed) return wn_nothing_to_do;
    for (uint8_t t = win->first_tile; t != wn_no_tile; t = win->tiles[t]->next) wn_updatet(w, t);
    return 0;
}

int16_t wn_updatet(int16_t w, int16_t t) {
    wn_window_record *win = wn_window_or_report(w, op_wn_updatet);
    if (!win) return wn_err_bad_window;
    wn_tile_record *tile = wn_tile(w, t);
    if (!tile) {
        wn_error(wn_err_bad_tile, op_wn_updatet);
        return wn_err_bad_tile;
    }
    // b widens the drawn part by that many cells on each side and moves its origin up and left by
    // as much; vs_inview uses the same extent.
    const int b = wn_border_gap(*win);
    const int shown_cols = win->width + 2 * b, shown_rows = tile->height + 2 * b;
    const int col = win->x + 1 - b, row = win->y + tile->row_offset + 1 - b;
    for (int j = 0; j < shown_rows; ++j) {
        // View positions count from 1. With view_row 3, view_col 5 and vs_cols 80, the first row
        // starts at cell 2 * 80 + 4 = 164, byte 328. Nothing here checks the range, so the view
        // must already fit the virtual screen.
        const long cell = long(tile->view_row + j - 1) * tile->vs_cols + (tile->view_col - 1);
        scr_put_cells(tile->cells + cell * 2, scr_target, int16_t(col), int16_t(row + j),
                      uint16_t(shown_cols * 2));
    }
    if (wn_active == uint16_t(w) && win->active_tile == t) wn_placecursor();
    return 0;
}

void wn_placecursor() {
    if (wn_active == wn_no_window) return;
    const wn_window_record &win = *wn_table[wn_active];
    const int16_t t = win.active_tile;
    const wn_tile_record &tile = *win.tiles[t];
    if (vs_inview(int16_t(wn_active), t, uint16_t(tile.cursor_col), uint16_t(tile.cursor_row))) {
        const int b = wn_border_gap(win);
        // Ends one less than the column vs_cellvisible works out for the same cell: with win.x 10,
        // b 0, cursor_col 7 and view_col 5 it gives 12, not 13. The row follows the same rule.
        const int col = win.x + 1 - b + tile.cursor_col - tile.view_col - 1;
        const int row = win.y + tile.row_offset + 1 - b + tile.cursor_row - tile.view_row - 1;
        v_setcurpos(int16_t(col), int16_t(row));
    } else {
        v_setcurpos(int16_t(v_state.screen_cols), int16_t(v_state.screen_rows));
    }
}

void wn_refresh(int16_t w, int16_t t, uint8_t tile_only) {
    wn_window_record *win = wn_window(w);
    if (!win || !wn_tile(w, t)) return;
    v_curhide();
    if (wn_covered(w) == 0) {
        if (tile_only && !win->closed && wn_tileunobscured(w, t) == 1) {
            wn_updatet(w, t);
        } else if (!tile_only && !win->closed && wn_unobscured(w) == 1) {
            wn_draww(w);
        } else {
            // Reached when another window overlaps part of the area, or when w is closed and what
            // lies beneath must show again. Drawing w alone would overwrite the windows above it,
            // so everything is composed in order between freeze and thaw.
            const wn_rect r = wn_window_rect(w);
            scr_freeze();
            wn_redrawall();
            scr_thaw(r.left, r.top, r.right, r.bottom);
        }
    }
    v_currestore();
}
