/*
 * Holds the state shared by the whole library, with handle lookups that give null for a bad number
 * and rectangle helpers that index the table directly and so need a valid handle.
 */
#include "window/compose.h"
#include "window/model.h"

wn_window_record *wn_table[wn_max_windows] = {};
uint16_t wn_active = wn_no_window;
uint16_t wn_bottom = wn_no_window;
uint16_t wn_top = wn_no_window;
const unsigned char *wn_default_border = wn_border_sets[0];

uint8_t wn_border_attr_active = 0x0F;
uint8_t wn_border_attr_inactive = 0x17;
uint8_t wn_tile_title_attr = 0x0A;
uint8_t wn_default_scroll = 3;

unsigned char *scr_target = nullptr;
unsigned char *scr_offscreen = nullptr;
unsigned char *scr_desktop = nullptr;
uint16_t scr_freeze_count = 0;

wn_window_record *wn_window(int16_t w) {
    // wn_no_window is 256 and fails this range test, so it yields null like other bad handles.
    if (w < 0 || w >= wn_max_windows) return nullptr;
    return wn_table[w];
}

wn_tile_record *wn_tile(int16_t w, int16_t t) {
    wn_window_record *win = wn_window(w);
    if (!win || t < 0 || t >= wn_max_tiles) return nullptr;
    return win->tiles[t];
}

// Edges are inclusive and contain the frame: x = 2, y = 2, width = 76, height = 3 give right 79
// and bottom 6.
wn_rect wn_window_rect(int16_t w) {
    const wn_window_record &win = *wn_table[w];
    return {int16_t(win.x), int16_t(win.y), int16_t(win.x + win.width + 1),
            int16_t(win.y + win.height + 1)};
}

wn_rect wn_tile_rect(int16_t w, int16_t t) {
    const wn_window_record &win = *wn_table[w];
    const wn_tile_record &tile = *win.tiles[t];
    int top = win.y + tile.row_offset;
    return {int16_t(win.x), int16_t(top), int16_t(win.x + win.width + 1),
            int16_t(top + tile.height + 1)};
}
