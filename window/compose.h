// Putting windows on the screen: the drawing target, freeze and thaw, drawing
// a window's frame, titles, scroll bars and contents, and composing the whole
// screen from the desktop copy and the open windows.
#pragma once

#include <cstdint>

// Composition state. scr_target is the screen memory, or the off-screen
// buffer while the screen is frozen.
extern unsigned char *scr_target;
extern unsigned char *scr_offscreen;
extern unsigned char *scr_desktop;
extern uint16_t scr_freeze_count;

// The five border sets of 13 characters; every window gets set 1 (index 0).
extern const unsigned char wn_border_sets[5][13];
// Scroll-bar characters.
constexpr unsigned char wn_arrow_up = 0x1E;
constexpr unsigned char wn_arrow_down = 0x1F;
constexpr unsigned char wn_arrow_right = 0x10;
constexpr unsigned char wn_arrow_left = 0x11;
constexpr unsigned char wn_track = 0xB0;
constexpr unsigned char wn_thumb = 0xB2;

// Copies count bytes between a run of cells and a screen-sized buffer at the
// 1-based cell (col, row); a run past the row's end goes on in the next row.
int16_t scr_put_cells(const unsigned char *cells, unsigned char *dest, int16_t col, int16_t row,
                      uint16_t count);
int16_t scr_get_cells(const unsigned char *src, int16_t col, int16_t row, unsigned char *cells,
                      uint16_t count);
void scr_freeze();
// Ends one freeze; at the outermost, copies the rectangle (inclusive, 1-based)
// from the off-screen buffer to the screen.
void scr_thaw(int16_t left, int16_t top, int16_t right, int16_t bottom);

// The desktop copy, then every open window from the bottom to the top.
void wn_redrawall();
int16_t wn_draww(int16_t w);
int16_t wn_updatew(int16_t w);
int16_t wn_updatet(int16_t w, int16_t t);
// Brings the screen up to date after w's virtual screen, view or scroll bars
// changed, writing as little as the overlap allows.
void wn_refresh(int16_t w, int16_t t, uint8_t tile_only);
// Hardware cursor onto the active window's text cursor, or off the screen.
void wn_placecursor();

// The frame pieces of a framed window, written to scr_target.
void wn_drawframe(int16_t w);
void wn_drawscrollbars(int16_t w, int16_t t);

// A rectangle, inclusive, in 1-based screen cells.
struct wn_rect {
    int16_t left, top, right, bottom;
};
wn_rect wn_window_rect(int16_t w);
wn_rect wn_tile_rect(int16_t w, int16_t t);
