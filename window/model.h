// Windows, tiles and virtual screens: the records, the window table, the
// library's public settings, and the operations that create, open, close and
// delete windows.
#pragma once

#include <cstdint>

// A handle is the number of the window's slot in the table; 256 means none.
constexpr int wn_max_windows = 256;
constexpr uint16_t wn_no_window = 256;
// Room for ten tiles per window; 10 in a tile link means none.
constexpr int wn_max_tiles = 10;
constexpr uint8_t wn_no_tile = 10;
// Border styles in use.
constexpr int16_t wn_border_none = 0;
constexpr int16_t wn_border_frame = 5;
// Largest virtual screen: its size in bytes must fit in 16 bits.
constexpr long wn_max_vs_cells = 32767;

// One tile: a horizontal band of a window's interior showing part of a
// virtual screen. Every window has exactly one, number 0.
struct wn_tile_record {
    unsigned char *cells = nullptr;      // vs_rows * vs_cols cells, row by row
    const char *title = nullptr;         // centred in the bottom border; not copied
    uint8_t next = wn_no_tile;
    uint8_t prev = wn_no_tile;
    uint8_t scroll_arrows = 0;           // 0 none, 1 horizontal, 2 vertical, 3 both
    uint8_t scroll_tracks = 0;           // same values
    uint8_t title_attr = 0;              // tile title, tracks and thumbs
    int16_t height = 1;
    int16_t vs_rows = 1;
    int16_t vs_cols = 1;
    int16_t cursor_col = 1;
    int16_t cursor_row = 1;
    int16_t view_col = 1;
    int16_t view_row = 1;
    int16_t row_offset = 0;
    double vthumb = 0.0;
    double hthumb = 0.0;
};

struct wn_window_record {
    uint16_t x = 1;                      // screen column of the frame's corner
    uint16_t y = 1;                      // screen row of that corner
    uint16_t closed = 1;
    int16_t border = wn_border_none;
    uint16_t prev = wn_no_window;        // neighbour below in the stacking order
    uint16_t next = wn_no_window;        // neighbour above
    uint8_t first_tile = 0;
    uint8_t last_tile = 0;
    uint8_t active_tile = 0;
    int16_t width = 1;                   // interior columns
    int16_t height = 1;                  // interior rows
    uint8_t border_attr = 0;
    const unsigned char *border_set = nullptr;  // 13 characters
    const char *title = nullptr;         // left in the top border; not copied
    wn_tile_record *tiles[wn_max_tiles] = {};
};

// Library state.
extern wn_window_record *wn_table[wn_max_windows];
extern uint16_t wn_active;     // active window, wn_no_window when none is open
extern uint16_t wn_bottom;     // ends of the stacking order
extern uint16_t wn_top;
extern const unsigned char *wn_default_border;

// Public settings, assigned directly by the application.
extern uint8_t wn_border_attr_active;
extern uint8_t wn_border_attr_inactive;
extern uint8_t wn_tile_title_attr;
extern uint8_t wn_default_scroll;

// The record of window w, or null when w is not a valid handle.
wn_window_record *wn_window(int16_t w);
// Tile t of window w, or null when either is not valid.
wn_tile_record *wn_tile(int16_t w, int16_t t);
// 1 for a borderless window, 0 for a framed one: the widening of what it shows.
inline int wn_border_gap(const wn_window_record &win) { return win.border == wn_border_none ? 1 : 0; }

int16_t wn_init();
int16_t wn_createw(int16_t vs_rows, int16_t vs_cols, int16_t x, int16_t y, int16_t view_col,
                   int16_t view_row, int16_t height, int16_t width, int16_t reserved,
                   int16_t border, const char *title, const char *tile_title);

// What a new window is, by name, for wn_createw below:
//   wn_createw({.vs_rows = 3, .vs_cols = 80, .x = 2, .y = 2, .height = 3, .width = 76,
//               .tile_title = " Key Replacement "})
// Sizes and positions are taken as by the positional form (0 becomes 1, too
// large becomes the largest that fits).
struct wn_window_options {
    int16_t vs_rows = 1;                 // the virtual screen
    int16_t vs_cols = 1;
    int16_t x = 1;                       // screen cell of the frame's corner
    int16_t y = 1;
    int16_t view_col = 1;                // the virtual-screen cell shown first
    int16_t view_row = 1;
    int16_t height = 1;                  // interior rows and columns
    int16_t width = 1;
    int16_t border = wn_border_frame;
    const char *title = nullptr;         // top border; not copied
    const char *tile_title = nullptr;    // bottom border; not copied
};
int16_t wn_createw(const wn_window_options &o);
int16_t wn_openw(int16_t w);
int16_t wn_closew(int16_t w);
int16_t wn_delw(int16_t w);
int16_t wn_hidew(int16_t w);
// Frees the window's tiles, virtual screens and record and empties its slot,
// without touching the screen or the stacking order.
void wn_release_window(int16_t w);
// Keeps the window's size and view within its virtual screen; 1 when it
// changed anything.
int16_t wn_fit(int16_t w);
