// Argument checks shared by the operations that take a window and a tile.
#pragma once

#include <cstdint>

struct wn_window_record;
// The record of window w; null after reporting -1 for operation op.
wn_window_record *wn_window_or_report(int16_t w, int16_t op);
// 0 when w names a window and t one of its tiles; otherwise reports -1 or -2
// for operation op and returns it.
int16_t wn_check(int16_t w, int16_t t, int16_t op);
// Reports -3 for operation op and returns it.
int16_t wn_bad_params(int16_t op);
