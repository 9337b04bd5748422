// Filling and scrolling rectangles of a virtual screen.
#include <cstring>

#include "window/checks.h"
#include "window/compose.h"
#include "window/errors.h"
#include "window/model.h"
#include "window/text.h"

namespace {

// Edges are 1-based and inclusive, so the smallest accepted rectangle is one cell; reversed edges
// are refused.
bool rect_ok(const wn_tile_record &tile, int left, int top, int right, int bottom) {
    return 1 <= left && left <= right && right <= tile.vs_cols && 1 <= top && top <= bottom &&
           bottom <= tile.vs_rows;
}

// Does no range check; callers pass rect_ok first. One row down is vs_cols cells further on,
// whatever the rectangle's width.
unsigned char *cell_at(const wn_tile_record &tile, int col, int row) {
    return tile.cells + (long(row - 1) * tile.vs_cols + (col - 1)) * 2;
}

void fill_row(const wn_tile_record &tile, int left, int right, int row, unsigned char ch,
              uint8_t attr) {
    unsigned char *cell = cell_at(tile, left, row);
    for (int col = left; col <= right; ++col, cell += 2) {
        cell[0] = ch;
        cell[1] = attr;
    }
}

}  // namespace

// Both checks come before the first write, so a refused call leaves the cells unchanged. The
// screen is refreshed once, after the last row.
int16_t vs_fillchar(int16_t w, int16_t t, int16_t left, int16_t top, int16_t right, int16_t bottom,
                    unsigned char ch, int16_t fg, int16_t bg) {
    if (int16_t code = wn_check(w, t, op_vs_fillchar)) return code;
    const wn_tile_record &tile = *wn_tile(w, t);
    if (!rect_ok(tile, left, top, right, bottom)) return wn_bad_params(op_vs_fillchar);
    const uint8_t attr = vs_attr(fg, bg);
    for (int row = top; row <= bottom; ++row) fill_row(tile, left, right, row, ch, attr);
    wn_refresh(w, t, 1);
    return 0;
}

int16_t vs_clear(int16_t w, int16_t t, int16_t fg, int16_t bg) {
    const wn_tile_record *tile = wn_tile(w, t);
    if (!tile) return vs_fillchar(w, t, 1, 1, 1, 1, 0, fg, bg);  // reports the bad handle
    // Clearing stores character 0, whereas vs_delrow blanks with spaces.
    return vs_fillchar(w, t, 1, 1, tile->vs_cols, tile->vs_rows, 0, fg, bg);
}

int16_t vs_delrow(int16_t w, int16_t t, int16_t left, int16_t top, int16_t right, int16_t bottom,
                  int16_t times, int16_t fg, int16_t bg) {
    if (int16_t code = wn_check(w, t, op_vs_delrow)) return code;
    const wn_tile_record &tile = *wn_tile(w, t);
    if (!rect_ok(tile, left, top, right, bottom)) return wn_bad_params(op_vs_delrow);
    const uint8_t attr = vs_attr(fg, bg);
    const size_t bytes = size_t(right - left + 1) * 2;
    // After as many repeats as the rectangle has rows it is all blank; more
    // change nothing.
    const int repeats = times < bottom - top + 1 ? times : bottom - top + 1;
    // Rows must be copied from the top down: A, B, C becomes B, C, blank. Going upwards would
    // spread C over every row. With times at 0 or below, nothing moves but the refresh still
    // happens.
    for (int k = 0; k < repeats; ++k) {
        for (int row = top; row < bottom; ++row)
            std::memcpy(cell_at(tile, left, row), cell_at(tile, left, row + 1), bytes);
        fill_row(tile, left, right, bottom, ' ', attr);
    }
    wn_refresh(w, t, 1);
    return 0;
}
