// Formatted text at the tile's text cursor, and the cursor itself.
#include <cstdio>
#include <cstring>

#include "window/checks.h"
#include "window/compose.h"
#include "window/errors.h"
#include "window/model.h"
#include "window/text.h"

namespace {

// Shared by all the printing calls, so each one overwrites the text of the one before.
char printf_buffer[vs_printf_buffer];

// Writes the buffered text character by character.
int16_t write_buffer(int16_t w, int16_t t, int16_t fg, int16_t bg) {
    if (int16_t code = wn_check(w, t, op_vs_printf)) return code;
    wn_tile_record &tile = *wn_tile(w, t);
    for (const char *p = printf_buffer; *p; ++p) {
        const unsigned char ch = (unsigned char)*p;
        // The position is read from the tile and stored back after each character, so a later call
        // continues where this one stopped.
        int col = tile.cursor_col, row = tile.cursor_row;
        if (ch == '\n') {
            ++row;
            col = 1;
        } else if (ch == '\r') {
        } else if (ch == '\t') {
            // Moves at least one column, so column 1 goes to 10 and column 10 to 20. The cells
            // skipped keep their contents.
            ++col;
            while (col % vs_tab_width != 0) ++col;
        } else {
            vs_putc(w, t, int16_t(col), int16_t(row), fg, bg, ch);
            ++col;
        }
        // Wrapping happens as soon as the last column is filled, so a line feed right after a full
        // row leaves an empty row.
        if (col > tile.vs_cols) {
            col = 1;
            ++row;
        }
        // One character moves down at most one row, so a single scroll is enough. It must precede
        // vs_locatecur, which refuses a row past the end.
        if (row > tile.vs_rows) {
            vs_delrow(w, t, 1, 1, tile.vs_cols, tile.vs_rows, 1, 0, 0);
            row = tile.vs_rows;
        }
        vs_locatecur(w, t, int16_t(col), int16_t(row));
    }
    return 0;
}

}  // namespace

int16_t vs_vprintf(int16_t w, int16_t t, int16_t fg, int16_t bg, const char *format, va_list args) {
    std::vsnprintf(printf_buffer, sizeof printf_buffer, format, args);
    return write_buffer(w, t, fg, bg);
}

int16_t vs_printf(int16_t w, int16_t t, int16_t fg, int16_t bg, const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int16_t result = vs_vprintf(w, t, fg, bg, format, args);
    va_end(args);
    return result;
}

int16_t vs_printstr(int16_t w, int16_t t, int16_t fg, int16_t bg, const char *text) {
    // A null text counts as empty: nothing is written, but the handle is still checked.
    std::snprintf(printf_buffer, sizeof printf_buffer, "%s", text ? text : "");
    return write_buffer(w, t, fg, bg);
}

int16_t vs_locatecur(int16_t w, int16_t t, int16_t col, int16_t row) {
    if (int16_t code = wn_check(w, t, op_vs_locatecur)) return code;
    const wn_window_record &win = *wn_table[w];
    wn_tile_record &tile = *win.tiles[t];
    // As unsigned values, negative positions become large and fail the upper test: -1 is 65535.
    if (uint16_t(col) < 1 || uint16_t(col) > uint16_t(tile.vs_cols) || uint16_t(row) < 1 ||
        uint16_t(row) > uint16_t(tile.vs_rows))
        return wn_bad_params(op_vs_locatecur);
    tile.cursor_col = col;
    tile.cursor_row = row;
    if (wn_active == uint16_t(w) && win.active_tile == t) wn_placecursor();
    return 0;
}
