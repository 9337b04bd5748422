// Moving a tile's view over its virtual screen, and its scroll bars.
#pragma once

#include <cstdint>

// 0, or -101 (unreported) when the view had to be moved into range.
int16_t wn_locatevs(int16_t w, int16_t t, int16_t view_col, int16_t view_row);
// Sets which tracks the tile shows (0 none, 1 horizontal, 2 vertical, 3 both)
// and redraws its scroll bars.
int16_t wn_togscroll(int16_t w, int16_t t, uint8_t tracks);
// Thumbs from the view, then the scroll bars redrawn.
int16_t wn_updatescroll(int16_t w, int16_t t);
// The same for a tile whose virtual screen holds only the rows in view of a
// longer list: the vertical thumb stands as it would for a virtual screen of
// `rows` rows viewed from row first_row.
int16_t wn_updatescroll_rows(int16_t w, int16_t t, long first_row, long rows);
