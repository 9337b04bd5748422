// Which parts of a window other windows hide. "Above w" means the open windows
// after w in the stacking order other than the active window, which is tested
// on its own after them.
#pragma once

#include <cstdint>

#include "window/compose.h"

bool wn_rect_inside(const wn_rect &a, const wn_rect &b);  // a lies inside b
bool wn_rect_apart(const wn_rect &a, const wn_rect &b);

// 0: not covered (or active); 1: inside a window above; 2: inside the active one.
int16_t wn_covered(int16_t w);
// 1: nothing above overlaps w (or w is active); else 0.
int16_t wn_unobscured(int16_t w);
int16_t wn_tilecovered(int16_t w, int16_t t);
int16_t wn_tileunobscured(int16_t w, int16_t t);
// 1 when the virtual-screen cell is in the part the tile shows.
int16_t vs_inview(int16_t w, int16_t t, uint16_t col, uint16_t row);
// 0: not shown; 1: shown on the screen; 2: in view but under the active window.
int16_t vs_cellvisible(int16_t w, int16_t t, int16_t col, int16_t row);
