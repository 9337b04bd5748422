// Line input on the console: the field is max_length blanks in the input
// attribute, typing starts at screen column 3 of the cursor's row.
#include "app/dialogs/read_line.h"

#include <cstring>

#include "window/device/device.h"

namespace {

constexpr int backspace = 8;
constexpr int enter = 13;
constexpr int esc = 27;
constexpr int16_t field_start = 2;  // 0-based: the first interior column of a prompt at x = 2

int16_t cursor_col() {
    int16_t col = 0, row = 0;
    uint8_t start = 0, end = 0;
    v_getcur(&col, &row, &start, &end);
    return col;
}

int16_t cursor_row() {
    int16_t col = 0, row = 0;
    uint8_t start = 0, end = 0;
    return v_getcur(&col, &row, &start, &end);
}

// A character the field takes: printable ASCII and the PC's characters
// 0x80-0xFF. Control characters (and Delete) have no meaning here.
bool takes(int c) { return (c >= 0x20 && c != 0x7F) || c >= 0x80; }

}  // namespace

int16_t read_line(char *destination, int16_t max_length, int16_t empty_means_all, std::string_view initial) {
    if (max_length < 0) max_length = 0;
    if (max_length > read_line_buffer - 1) max_length = read_line_buffer - 1;
    con_textattr(read_line_attr);
    for (int i = 0; i < max_length; ++i) con_putc(' ');
    v_curon();
    const int16_t row = cursor_row();
    v_setcurpos(field_start, row);

    char text[read_line_buffer];
    int n = 0;
    for (const char ch : initial) {
        if (n == max_length) break;
        if (!takes(static_cast<unsigned char>(ch))) continue;
        text[n++] = ch;
        con_putc(ch);
    }
    int c = 0;
    for (;;) {
        if (n < 0) n = 0;
        if (n > max_length) n = max_length;
        c = con_getch();
        if (c == 0) {
            con_getch();  // the scan code of a key without a character
            continue;
        }
        if (c == backspace) {
            int16_t col = int16_t(cursor_col() - 1);
            if (col < field_start) col = field_start;
            v_setcurpos(col, row);
            con_putc(' ');
            v_setcurpos(col, row);
            --n;
            continue;
        }
        if (c == esc || c == enter) break;
        if (!takes(c)) continue;
        if (n < max_length) {
            text[n++] = char(c);
            con_putc(char(c));
        }
    }
    v_curoff();
    if (c == esc) return read_line_cancelled;
    if (n <= 0) {
        if (empty_means_all != 1) return read_line_cancelled;
        std::strcpy(destination, "*.*");
        return read_line_entered;
    }
    std::memcpy(destination, text, size_t(n));
    destination[n] = 0;
    return read_line_entered;
}
