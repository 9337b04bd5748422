// Block copies between runs of cells and screen-sized buffers, and the
// freeze/thaw pair that composes the screen off-screen.
#include <algorithm>
#include <cstring>

#include "window/compose.h"
#include "window/device/device.h"

namespace {

// Byte offset of cell (col, row) and how many of count bytes from there stay
// inside a screen-sized buffer; callers pass positions on the screen, and a
// run that would leave the buffer is cut at its end.
bool span(int16_t col, int16_t row, uint16_t count, long *offset, size_t *bytes) {
    const long cols = v_state.screen_cols;
    const long size = long(v_state.screen_rows) * cols * 2;
    *offset = ((long(row) - 1) * cols + (long(col) - 1)) * 2;
    if (*offset < 0 || *offset >= size) return false;
    *bytes = size_t(std::min<long>(count, size - *offset));
    return true;
}

}  // namespace

int16_t scr_put_cells(const unsigned char *cells, unsigned char *dest, int16_t col, int16_t row,
                      uint16_t count) {
    long offset;
    size_t bytes;
    if (span(col, row, count, &offset, &bytes)) std::memmove(dest + offset, cells, bytes);
    return 0;
}

int16_t scr_get_cells(const unsigned char *src, int16_t col, int16_t row, unsigned char *cells,
                      uint16_t count) {
    long offset;
    size_t bytes;
    if (span(col, row, count, &offset, &bytes)) std::memmove(cells, src + offset, bytes);
    return 0;
}

void scr_freeze() {
    if (scr_freeze_count == 0) scr_target = scr_offscreen;
    ++scr_freeze_count;
}

void scr_thaw(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (scr_freeze_count > 0) --scr_freeze_count;
    if (scr_freeze_count > 0) return;
    scr_target = v_state.screen_mem;
    if (right < left) return;
    const uint16_t bytes = uint16_t((right - left + 1) * 2);
    const long cols = v_state.screen_cols;
    for (int16_t row = top; row <= bottom; ++row) {
        const long offset = ((long(row) - 1) * cols + (long(left) - 1)) * 2;
        if (offset < 0) continue;
        scr_put_cells(scr_offscreen + offset, scr_target, left, row, bytes);
    }
}
