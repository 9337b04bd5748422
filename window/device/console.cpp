// Console services on video memory: output at the hardware cursor in a
// settable attribute, clearing, saving and restoring the screen, and the line
// read of the error reporter.
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "window/device/device.h"
#include "window/device/device_internal.h"

namespace {

uint8_t con_attr = 0x07;

int cols() { return v_state.screen_cols > 0 && v_state.screen_cols <= v_max_cols ? v_state.screen_cols : v_max_cols; }
int rows() { return v_state.screen_rows > 0 && v_state.screen_rows <= v_max_rows ? v_state.screen_rows : v_max_rows; }

void scroll_up() {
    unsigned char *mem = v_video_memory();
    const int w = cols(), h = rows();
    std::memmove(mem, mem + w * 2, static_cast<size_t>((h - 1) * w * 2));
    for (int c = 0; c < w; ++c) {
        mem[((h - 1) * w + c) * 2] = ' ';
        mem[((h - 1) * w + c) * 2 + 1] = con_attr;
    }
}

// Brings the cursor back onto the screen after it moved past its end: past
// the last column to the next row, past the last row by scrolling.
void settle_cursor() {
    devi::hw_cursor &cur = devi::cursor;
    if (cur.col < 0) cur.col = 0;
    if (cur.row < 0) cur.row = 0;
    if (cur.col >= cols()) {
        cur.col = 0;
        ++cur.row;
    }
    while (cur.row >= rows()) {
        scroll_up();
        --cur.row;
    }
}

void line_feed() {
    ++devi::cursor.row;
    settle_cursor();
}

void put_char(unsigned char c) {
    devi::hw_cursor &cur = devi::cursor;
    switch (c) {
        case '\a': return;
        case '\b':
            if (cur.col > 0) --cur.col;
            return;
        case '\r': cur.col = 0; return;
        case '\n': line_feed(); return;
        default: break;
    }
    settle_cursor();
    unsigned char *cell = v_video_memory() + (cur.row * cols() + cur.col) * 2;
    cell[0] = c;
    cell[1] = con_attr;
    ++cur.col;
    settle_cursor();
}

[[noreturn]] void end_by_break() {
    dev_close();
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    _exit(130);
}

}  // namespace

void con_textattr(uint8_t attr) { con_attr = attr; }

void con_putc(char c) { put_char(static_cast<unsigned char>(c)); }

void con_puts(const char *s) {
    if (!s) return;
    for (; *s; ++s) put_char(static_cast<unsigned char>(*s));
}

void con_print(const char *s) {
    if (!s) return;
    for (; *s; ++s) {
        if (*s == '\n') {
            devi::cursor.col = 0;
            line_feed();
        } else {
            put_char(static_cast<unsigned char>(*s));
        }
    }
}

void con_clrscr() {
    unsigned char *mem = v_video_memory();
    for (int i = 0; i < v_max_cols * v_max_rows; ++i) {
        mem[2 * i] = ' ';
        mem[2 * i + 1] = con_attr;
    }
    devi::cursor.col = 0;
    devi::cursor.row = 0;
}

void con_savescreen(unsigned char buf[4000]) { std::memcpy(buf, v_video_memory(), 4000); }

void con_restorescreen(const unsigned char buf[4000]) { std::memcpy(v_video_memory(), buf, 4000); }

void con_readline() {
    int typed = 0;
    for (;;) {
        // A headless script that ran dry ends the line, so a test never hangs;
        // so does a request on the too-small notice to end the program.
        if (devi::end_asked) return;
        if (devi::backend != dev_backend::terminal && !devi::headless_has_key()) return;
        const int c = con_getch();
        if (c == 0) {
            con_getch();  // the scan code of an extended key: no meaning here
            continue;
        }
        if (c == 3) end_by_break();
        if (c == '\r') {
            con_print("\n");
            return;
        }
        if (c == '\b') {
            if (typed > 0) {
                --typed;
                put_char('\b');
                put_char(' ');
                put_char('\b');
            }
            continue;
        }
        if (c >= 0x20 && typed < 127) {
            ++typed;
            put_char(static_cast<unsigned char>(c));
        }
    }
}
