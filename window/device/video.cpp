// Text video memory, the video mode and the hardware cursor.
#include <cstring>

#include "window/device/device.h"
#include "window/device/device_internal.h"

v_device_state v_state;
void (*v_error_hook)(int16_t code, int16_t op) = nullptr;

namespace devi {

uint8_t video_mode = 3;
hw_cursor cursor;

namespace {
unsigned char video_cells[v_max_cols * v_max_rows * 2];
}

void blank_video_memory() {
    for (int i = 0; i < v_max_cols * v_max_rows; ++i) {
        video_cells[2 * i] = ' ';
        video_cells[2 * i + 1] = 0x07;
    }
}

namespace {
// Video memory holds blanks before anyone writes to it.
struct video_memory_init {
    video_memory_init() { blank_video_memory(); }
} video_memory_init_instance;
}  // namespace

}  // namespace devi

unsigned char *v_video_memory() { return devi::video_cells; }

int16_t v_getmode() { return devi::video_mode; }

// One display page only: the device layer has no second screen to flip to.
int16_t v_getpage() { return 0; }

int16_t v_smode(int16_t mode) {
    const int8_t m = static_cast<int8_t>(mode & 0xFF);
    if (m < 0 || m > 15) {
        if (v_error_hook) v_error_hook(-3, 52);
        return -3;
    }
    // Setting a mode clears the screen and homes the cursor, as a mode switch
    // does on the PC.
    devi::video_mode = static_cast<uint8_t>(m);
    devi::blank_video_memory();
    devi::cursor.col = 0;
    devi::cursor.row = 0;
    return 0;
}

int16_t v_getcur(int16_t *col, int16_t *row, uint8_t *start, uint8_t *end) {
    if (col) *col = devi::cursor.col;
    if (row) *row = devi::cursor.row;
    if (start) *start = devi::cursor.start;
    if (end) *end = devi::cursor.end;
    return devi::cursor.row;
}

void v_setcurpos(int16_t col, int16_t row) {
    devi::cursor.col = col;
    devi::cursor.row = row;
}

void v_curshape(uint8_t start, uint8_t end) {
    devi::cursor.start = start;
    devi::cursor.end = end;
}

void v_curhide() { v_curshape(devi::hidden_start, 0); }

void v_currestore() {
    if (v_state.cursor_enabled) v_curshape(v_state.cursor_start, v_state.cursor_end);
}

void v_curoff() {
    v_state.cursor_enabled = 0;
    v_curshape(devi::hidden_start, 0);
}

void v_curon() {
    v_state.cursor_enabled = 1;
    v_curshape(v_state.cursor_start, v_state.cursor_end);
}

void v_init_video() {
    int16_t mode = v_getmode();
    v_state.active_page = static_cast<uint8_t>(v_getpage());
    int16_t col = 0, row = 0;
    uint8_t start = 0, end = 0;
    v_getcur(&col, &row, &start, &end);
    v_state.cursor_start = start;
    v_state.cursor_end = end;
    if (mode != 0 && mode != 1 && mode != 2 && mode != 3 && mode != 7) {
        v_smode(3);
        mode = 3;
    }
    v_state.screen_cols = (mode == 0 || mode == 1) ? 40 : 80;
    v_state.screen_rows = 25;
    // The device layer keeps a single page, so every mode starts at the first
    // cell of video memory.
    v_state.screen_mem = v_video_memory();
}
