// Single cells and strings into a virtual screen.
#include <algorithm>
#include <cstring>

#include "window/checks.h"
#include "window/compose.h"
#include "window/errors.h"
#include "window/memory.h"
#include "window/model.h"
#include "window/text.h"
#include "window/visibility.h"

uint8_t vs_fg_map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
uint8_t vs_bg_map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Foreground fills the low four bits and background the high four: with the identity maps, 15 on 1
// gives 15 + 16 = 31. The masks keep the table index within 0 to 15, even for negative input.
uint8_t vs_attr(int16_t fg, int16_t bg) {
    return uint8_t(vs_fg_map[fg & 0x0F] + 16 * vs_bg_map[bg & 0x0F]);
}

namespace {

unsigned char *puts_cells = nullptr;  // 500 cells, allocated on first use

// Screen position of a virtual-screen cell of tile t.
void screen_pos(const wn_window_record &win, const wn_tile_record &tile, int col, int row,
                int16_t *sc, int16_t *sr) {
    // Without a frame the view starts on the window's corner itself: at x = 10 the first visible
    // column is 11 when framed and 10 when borderless.
    const int b = wn_border_gap(win);
    *sc = int16_t(win.x + 1 - b + col - tile.view_col);
    *sr = int16_t(win.y + tile.row_offset + 1 - b + row - tile.view_row);
}

}  // namespace

int16_t vs_putc(int16_t w, int16_t t, int16_t col, int16_t row, int16_t fg, int16_t bg,
                unsigned char ch) {
    // Character 0 leaves the cell as it is, and this return comes before the handle is checked.
    if (ch == 0) return 0;
    if (int16_t code = wn_check(w, t, op_vs_putc)) return code;
    const wn_window_record &win = *wn_table[w];
    wn_tile_record &tile = *win.tiles[t];
    if (col < 1 || col > tile.vs_cols || row < 1 || row > tile.vs_rows) return wn_bad_params(op_vs_putc);
    // Cells are stored row by row from a 1-based position: column 3 of row 2 in 80 columns is at
    // byte (80 + 2) * 2 = 164.
    unsigned char *cell = tile.cells + (long(row - 1) * tile.vs_cols + (col - 1)) * 2;
    cell[0] = ch;
    cell[1] = vs_attr(fg, bg);
    if (!win.closed && vs_cellvisible(w, t, col, row) == 1) {
        int16_t sc, sr;
        screen_pos(win, tile, col, row, &sc, &sr);
        scr_put_cells(cell, scr_target, sc, sr, 2);
    }
    return 0;
}

// Builds the run once in puts_cells, then copies it to the virtual screen and, where visible, to
// the display. The buffer is shared by all calls and kept between them.
int16_t vs_puts(int16_t w, int16_t t, int16_t col, int16_t row, int16_t count, int16_t fg,
                int16_t bg, const char *text) {
    if (!text) {
        wn_error(wn_err_null_pointer, op_vs_puts);
        return wn_err_null_pointer;
    }
    const int n = std::clamp<int>(count, 0, vs_puts_max_cells);
    if (!puts_cells) puts_cells = static_cast<unsigned char *>(wn_malloc(2 * (vs_puts_max_cells + 1)));
    if (!puts_cells) return wn_err_no_memory;
    // Reads at most n bytes, so the text needs no NUL within the count. Cells past its end get
    // character 0 with the same attribute.
    const int len = int(strnlen(text, size_t(n)));
    const uint8_t attr = vs_attr(fg, bg);
    for (int i = 0; i < n; ++i) {
        puts_cells[2 * i] = i < len ? (unsigned char)text[i] : 0;
        puts_cells[2 * i + 1] = attr;
    }
    if (int16_t code = wn_check(w, t, op_vs_puts)) return code;
    const wn_window_record &win = *wn_table[w];
    wn_tile_record &tile = *win.tiles[t];

    // The caller keeps the run inside one row; a run that would leave the
    // virtual screen altogether is cut at its edges.
    const long first = long(row - 1) * tile.vs_cols + (col - 1);
    const long total = long(tile.vs_rows) * tile.vs_cols;
    // A run starting before the first cell loses its head: row 1, column -2 gives first = -3, so
    // copying starts at cell 0 with the fourth buffered cell.
    const long from = std::max(first, 0L), to = std::min(first + n, total);
    if (from < to)
        std::memcpy(tile.cells + from * 2, puts_cells + (from - first) * 2, size_t(to - from) * 2);

    if (win.closed) return 0;
    const int b = wn_border_gap(win);
    // A borderless window shows the rows and columns a frame would take, so height 3 shows 5 rows.
    const int shown_rows = tile.height + 2 * b, shown_cols = win.width + 2 * b;
    if (!(tile.view_row <= row && row < tile.view_row + shown_rows)) return 0;
    if (wn_tilecovered(w, t) != 0) return 0;
    if (wn_tileunobscured(w, t) == 1) {
        // Cuts the run to the visible columns. With col = 5, n = 10 and view_col = 8 in a wide
        // window, columns 8 to 14 are sent, starting three cells into the buffer.
        const int lo = std::max<int>(col, tile.view_col);
        const int hi = std::min<int>(col + n - 1, tile.view_col + shown_cols - 1);
        if (lo > hi) return 0;
        int16_t sc, sr;
        screen_pos(win, tile, lo, row, &sc, &sr);
        scr_put_cells(puts_cells + (lo - col) * 2, scr_target, sc, sr, uint16_t((hi - lo + 1) * 2));
        return 0;
    }
    // A partly covered tile is tested cell by cell, so that windows above it are not overwritten.
    for (int i = 0; i < n; ++i) {
        if (vs_cellvisible(w, t, int16_t(col + i), row) != 1) continue;
        int16_t sc, sr;
        screen_pos(win, tile, col + i, row, &sc, &sr);
        scr_put_cells(puts_cells + i * 2, scr_target, sc, sr, 2);
    }
    return 0;
}

// A text longer than the row is cut to vs_cols. For 17 characters in 80 columns, col = 63 / 2 + 1
// = 32. A bad handle or null text is passed on for vs_puts to reject.
int16_t vs_putscentred(int16_t w, int16_t t, const char *text, int16_t fg, int16_t bg, int16_t row) {
    int n = 0, col = 1;
    if (const wn_tile_record *tile = wn_tile(w, t); tile && text) {
        n = std::min<int>(int(std::strlen(text)), tile->vs_cols);
        col = (tile->vs_cols - n) / 2 + 1;
    }
    return vs_puts(w, t, int16_t(col), row, int16_t(n), fg, bg, text);
}
