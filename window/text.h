// Writing text into a tile's virtual screen. Each operation changes the cells
// and then brings the change to the screen where the tile is visible.
#pragma once

#include <cstdarg>
#include <cstdint>

constexpr int vs_tab_width = 10;
constexpr int vs_printf_buffer = 1000;  // a formatted text holds at most 999 characters
constexpr int vs_puts_max_cells = 499;

// Colour index translation; both the identity.
extern uint8_t vs_fg_map[16];
extern uint8_t vs_bg_map[16];
// Attribute byte of a foreground and background colour index (low 8 bits of
// each used; indices above 15 are taken modulo 16).
uint8_t vs_attr(int16_t fg, int16_t bg);

// Formats into the 1000-byte buffer and writes the result at the tile's text
// cursor: line feeds, tabs (to multiples of 10), wrapping at the last column
// and scrolling at the last row; carriage returns are ignored.
int16_t vs_printf(int16_t w, int16_t t, int16_t fg, int16_t bg, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
int16_t vs_vprintf(int16_t w, int16_t t, int16_t fg, int16_t bg, const char *format, va_list args);
// The same writing for a text taken as it is, never as a format (the same
// 999-character limit): vs_printstr(w, t, fg, bg, s) == vs_printf(w, t, fg, bg, "%s", s).
int16_t vs_printstr(int16_t w, int16_t t, int16_t fg, int16_t bg, const char *text);

int16_t vs_putc(int16_t w, int16_t t, int16_t col, int16_t row, int16_t fg, int16_t bg,
                unsigned char ch);
// count cells from (col, row): the text, its NUL and character 0 beyond it.
int16_t vs_puts(int16_t w, int16_t t, int16_t col, int16_t row, int16_t count, int16_t fg,
                int16_t bg, const char *text);
int16_t vs_putscentred(int16_t w, int16_t t, const char *text, int16_t fg, int16_t bg, int16_t row);
int16_t vs_fillchar(int16_t w, int16_t t, int16_t left, int16_t top, int16_t right, int16_t bottom,
                    unsigned char ch, int16_t fg, int16_t bg);
int16_t vs_clear(int16_t w, int16_t t, int16_t fg, int16_t bg);
// Scrolls the rectangle up by one row, times times, blanking its bottom row.
int16_t vs_delrow(int16_t w, int16_t t, int16_t left, int16_t top, int16_t right, int16_t bottom,
                  int16_t times, int16_t fg, int16_t bg);
int16_t vs_locatecur(int16_t w, int16_t t, int16_t col, int16_t row);
