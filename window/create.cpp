/*
 * Creates window records with their first tile and virtual screen, fits them to the screen, and
 * frees them again. The index in wn_table is the window's handle. wn_createw allocates record,
 * tile and cells in that order, undoing the earlier steps when a later one fails, and then has
 * wn_fit reconcile the window with its virtual screen. A new window is marked closed.
 */
#include <new>

#include "window/errors.h"
#include "window/memory.h"
#include "window/model.h"
#include "window/device/device.h"

namespace {

int16_t fail(int16_t code) {
    wn_error(code, op_wn_createw);
    return code;
}

// Each value taken as a 16-bit unsigned number: 0 becomes 1, and above the
// limit becomes the limit.
uint16_t at_least_one(int16_t v) { return v == 0 ? 1 : uint16_t(v); }
// A negative value counts as a large one: -1 is 65535 unsigned, so it becomes the limit.
uint16_t bring_into(int16_t v, int limit) {
    uint16_t u = at_least_one(v);
    return u > limit ? uint16_t(limit) : u;
}

}  // namespace

int16_t wn_createw(int16_t vs_rows, int16_t vs_cols, int16_t x, int16_t y, int16_t view_col,
                   int16_t view_row, int16_t height, int16_t width, int16_t /*reserved*/,
                   int16_t border, const char *title, const char *tile_title) {
    // The lowest free slot is taken, so the handle of a released window can be given out again.
    int slot = 0;
    while (slot < wn_max_windows && wn_table[slot]) ++slot;
    if (slot == wn_max_windows) return fail(wn_err_too_many_windows);

    void *win_block = wn_malloc(sizeof(wn_window_record));
    if (!win_block) return fail(wn_err_no_memory);
    auto *win = new (win_block) wn_window_record{};
    // The slot is filled before the other allocations, so each failure below must also clear it,
    // or the table would point to a freed record.
    wn_table[slot] = win;

    void *tile_block = wn_malloc(sizeof(wn_tile_record));
    if (!tile_block) {
        wn_free(win);
        wn_table[slot] = nullptr;
        return fail(wn_err_no_memory);
    }
    auto *tile = new (tile_block) wn_tile_record{};

    const int scr_rows = v_state.screen_rows, scr_cols = v_state.screen_cols;
    // Sizes come before positions, whose limits depend on them. On an 80 by 25 screen the width is
    // at most 78; a width of 30 lets x go up to 80 - 30 - 1 = 49, and a width of 78 only up to 1.
    const uint16_t h = bring_into(height, scr_rows - 2);
    const uint16_t wd = bring_into(width, scr_cols - 2);
    const uint16_t px = bring_into(x, scr_cols - wd - 1);
    const uint16_t py = bring_into(y, scr_rows - h - 1);
    const uint16_t vcol = at_least_one(view_col), vrow = at_least_one(view_row);
    const uint16_t rows = at_least_one(vs_rows), cols = at_least_one(vs_cols);

    // The size in bytes is a 16-bit quantity: a larger virtual screen cannot
    // be had, the same as an exhausted heap.
    const long cells = long(rows) * long(cols);
    unsigned char *vs = nullptr;
    // The limit is tested before the cast to 16 bits. Otherwise 40000 cells, 80000 bytes, would be
    // requested as 14464, and the loop below would write past the block.
    if (cells <= wn_max_vs_cells) vs = static_cast<unsigned char *>(wn_malloc(uint16_t(cells * 2)));
    if (!vs) {
        wn_free(tile);
        wn_free(win);
        wn_table[slot] = nullptr;
        return fail(wn_err_no_memory);
    }
    for (long i = 0; i < cells; ++i) {
        vs[2 * i] = 0;
        vs[2 * i + 1] = 0x0F;
    }

    win->x = px;
    win->y = py;
    win->width = int16_t(wd);
    win->height = int16_t(h);
    win->closed = 1;
    win->border = border;
    win->prev = win->next = wn_no_window;
    win->first_tile = win->last_tile = win->active_tile = 0;
    win->border_attr = wn_border_attr_inactive;
    win->border_set = wn_default_border;
    win->title = title;
    win->tiles[0] = tile;

    tile->cells = vs;
    tile->title = tile_title;
    tile->next = tile->prev = wn_no_tile;
    tile->scroll_arrows = tile->scroll_tracks = wn_default_scroll;
    tile->title_attr = wn_tile_title_attr;
    tile->height = int16_t(h);
    tile->vs_rows = int16_t(rows);
    tile->vs_cols = int16_t(cols);
    tile->cursor_col = tile->cursor_row = 1;
    tile->view_col = int16_t(vcol);
    tile->view_row = int16_t(vrow);
    tile->row_offset = 0;
    tile->vthumb = tile->hthumb = 0.0;

    // Runs last because it reads the record through wn_table and needs the sizes and view of tile
    // 0 filled in.
    wn_fit(int16_t(slot));
    return int16_t(slot);
}

int16_t wn_createw(const wn_window_options &o) {
    return wn_createw(o.vs_rows, o.vs_cols, o.x, o.y, o.view_col, o.view_row, o.height, o.width, 0, o.border,
                      o.title, o.tile_title);
}

// Shrinks window w to its virtual screen, then moves the view inside it; returns 1 when anything
// changed. Only tile 0 is considered. The sizes must be settled first, since the last view
// position depends on them.
int16_t wn_fit(int16_t w) {
    wn_window_record &win = *wn_table[w];
    wn_tile_record &tile = *win.tiles[0];
    const int gap = 2 * wn_border_gap(win);
    bool changed = false;
    if (tile.vs_rows < win.height + gap) {
        // With a gap of 2, 10 virtual rows and a height of 12, shrink is 4 and the height becomes
        // 8, so height and gap together just cover the 10 rows.
        const int shrink = win.height + gap - tile.vs_rows;
        tile.height = int16_t(tile.height - shrink);
        win.height = int16_t(win.height - shrink);
        changed = true;
    }
    if (tile.vs_cols < win.width + gap) {
        win.width = int16_t(tile.vs_cols - gap);
        changed = true;
    }
    if (tile.view_col < 1) {
        tile.view_col = 1;
        changed = true;
    }
    if (tile.view_row < 1) {
        tile.view_row = 1;
        changed = true;
    }
    const int last_col = tile.vs_cols - (win.width + gap) + 1;
    if (tile.view_col > last_col) {
        tile.view_col = int16_t(last_col);
        changed = true;
    }
    // The last view row that still fills the window: 60 virtual rows, height 15 and gap 0 give 46,
    // showing rows 46 to 60.
    const int last_row = tile.vs_rows - (win.height + gap) + 1;
    if (tile.view_row > last_row) {
        tile.view_row = int16_t(last_row);
        changed = true;
    }
    return changed ? 1 : 0;
}

// w must name an existing window, as the slot is not checked. Each tile's cells go before the tile
// that holds their pointer, and clearing the slot makes it free for wn_createw. The links of
// neighbouring windows are left alone.
void wn_release_window(int16_t w) {
    wn_window_record *win = wn_table[w];
    for (auto &tile : win->tiles) {
        if (!tile) continue;
        wn_free(tile->cells);
        wn_free(tile);
        tile = nullptr;
    }
    wn_free(win);
    wn_table[w] = nullptr;
}
