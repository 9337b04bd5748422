// Argument checks shared by the operations that take a window and a tile.
#pragma once

#include <cstdint>

// 0 when w names a window and t one of its tiles; otherwise reports -1 or -2
// for operation op and returns it.
int16_t wn_check(int16_t w, int16_t t, int16_t op);
// Reports -3 for operation op and returns it.
int16_t wn_bad_params(int16_t op);
