// A framed window's frame, window title, tile title and scroll bars.
#include <cstring>

#include "window/compose.h"
#include "window/model.h"

// Each row is indexed through the positions enum below, so the order of entries and the enum must
// change together. Drawing in this file reads entries 0 to 7.
const unsigned char wn_border_sets[5][13] = {
    {0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xBA, 0x20, 0x20, 0x20, 0x20, 0xCD, 0xCC, 0xB9},
    {0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3, 0x20, 0x20, 0x20, 0x20, 0xC4, 0xC3, 0xB4},
    {0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xBA, 0x20, 0x20, 0x20, 0x20, 0xC4, 0xC7, 0xB6},
    {0xD6, 0xB7, 0xBD, 0xD3, 0xC4, 0xBA, 0x20, 0x20, 0x20, 0x20, 0xC4, 0xC7, 0xB6},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0x20, 0x20, 0x20, 0x20, 0xB1, 0xB1, 0xB1},
};

namespace {

// Positions in a border set.
enum { top_left, top_right, bottom_right, bottom_left, horizontal, vertical, title_left,
       title_right };

// A cell is two bytes, character then attribute, and the final 2 is a length in bytes. It goes to
// whatever scr_target points at.
void put(int col, int row, unsigned char ch, uint8_t attr) {
    const unsigned char cell[2] = {ch, attr};
    scr_put_cells(cell, scr_target, int16_t(col), int16_t(row), 2);
}

int capped_length(const char *text, int limit) {
    const int n = int(std::strlen(text));
    return n < limit ? n : limit;
}

}  // namespace

// Uses w unchecked, so its slot must hold a record with a border set and a tile 0. The plain
// border goes first because titles and scroll bars overwrite parts of it.
void wn_drawframe(int16_t w) {
    const wn_window_record &win = *wn_table[w];
    const unsigned char *set = win.border_set;
    const uint8_t a = win.border_attr;
    // The frame lies outside the interior: x = 2 and width = 76 give right = 79, with interior
    // columns 3 to 78.
    const int x = win.x, y = win.y, right = x + win.width + 1, bottom = y + win.height + 1;

    put(x, y, set[top_left], a);
    put(right, y, set[top_right], a);
    put(x, bottom, set[bottom_left], a);
    put(right, bottom, set[bottom_right], a);
    for (int row = y + 1; row <= y + win.height; ++row) {
        put(x, row, set[vertical], a);
        put(right, row, set[vertical], a);
    }
    for (int col = x + 1; col <= x + win.width; ++col) {
        put(col, y, set[horizontal], a);
        put(col, bottom, set[horizontal], a);
    }

    // The two end marks take two columns, hence the cap of width - 2. At width 4 the text has at
    // most 2 characters and the right mark lands on x + 4, just inside the corner.
    if (win.title && win.width > 3) {
        const int n = capped_length(win.title, win.width - 2);
        put(x + 1, y, set[title_left], a);
        for (int i = 0; i < n; ++i) put(x + 2 + i, y, (unsigned char)win.title[i], a);
        put(x + n + 2, y, set[title_right], a);
    }

    const wn_tile_record &tile = *win.tiles[0];
    if (tile.title && win.width > 2) {
        const int n = capped_length(tile.title, win.width - 2);
        // Centres the text with its two marks. For x = 2, width = 76 and 17 characters, s = 2 + 57
        // / 2 + 1 = 31: the text fills columns 32 to 48 and the right mark is at 49.
        const int s = x + (win.width - n - 2) / 2 + 1;
        const int line = y + tile.row_offset + tile.height + 1;
        put(s, line, set[title_left], a);
        for (int i = 0; i < n; ++i) put(s + 1 + i, line, (unsigned char)tile.title[i], tile.title_attr);
        put(s + n + 1, line, set[title_right], a);
    }

    wn_drawscrollbars(w, 0);
}

// With scroll_arrows at 0 nothing is drawn, even when scroll_tracks is set.
void wn_drawscrollbars(int16_t w, int16_t t) {
    const wn_window_record &win = *wn_table[w];
    const wn_tile_record &tile = *win.tiles[t];
    if (win.border == wn_border_none || tile.scroll_arrows == 0) return;
    const int h = tile.height, width = win.width;
    const int x = win.x, r = win.y + tile.row_offset, right = x + width + 1, bottom = r + h + 1;
    const uint8_t a = win.border_attr, ta = tile.title_attr;
    const bool v_arrows = tile.scroll_arrows == 2 || tile.scroll_arrows == 3;
    const bool h_arrows = tile.scroll_arrows == 1 || tile.scroll_arrows == 3;
    const bool v_track = tile.scroll_tracks == 2 || tile.scroll_tracks == 3;
    const bool h_track = tile.scroll_tracks == 1 || tile.scroll_tracks == 3;

    if (v_arrows && h > 1) {
        put(right, r + h, wn_arrow_down, a);
        put(right, r + 1, wn_arrow_up, a);
    }
    if (h_arrows && width > 1) {
        put(x + width, bottom, wn_arrow_right, a);
        put(x + 1, bottom, wn_arrow_left, a);
    }
    if (v_track && h > 2) {
        for (int row = r + 2; row <= r + h - 1; ++row) put(right, row, wn_track, ta);
        // Maps a fraction from 0 to 1 onto the track. With r = 2 and h = 10 the track covers rows
        // 4 to 11: 0 gives row 4, 0.5 gives 7 and 1 gives 11.
        put(right, int(tile.vthumb * (h - 3) + r + 2), wn_thumb, ta);
    }
    // The tile title shares this border row, so a titled tile gets no horizontal track, though its
    // arrows are still drawn.
    if (h_track && width > 2 && !tile.title) {
        for (int col = x + 2; col <= x + width - 1; ++col) put(col, bottom, wn_track, ta);
        put(int(tile.hthumb * (width - 3) + x + 2), bottom, wn_thumb, ta);
    }
}
