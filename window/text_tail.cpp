// Gathered text written at the end: the cursor is followed through every
// character as vs_printf moves it, and a text whose every character stands on
// a line that has already scrolled out of the virtual screen is dropped.
//
// Lines are counted from the top of the virtual screen as it was when the
// gathering began: row r after s scrolls is line r + s. A character's line
// never decreases, and a line up to the number of scrolls made so far is
// above the top of the virtual screen for good.
#include "window/text_tail.h"

#include <cstring>

#include "window/model.h"
#include "window/text.h"

vs_text_tail::vs_text_tail(int16_t w, int16_t t) : w_(w), t_(t) { restart(); }

void vs_text_tail::restart() {
    pieces_.clear();
    scrolls_ = 0;
    moved_ = false;
    if (const wn_tile_record *tile = wn_tile(w_, t_)) {
        rows_ = tile->vs_rows;
        cols_ = tile->vs_cols;
        col_ = tile->cursor_col;
        row_ = tile->cursor_row;
    } else {
        rows_ = 0;  // no such tile: every text goes straight on, to be reported
    }
}

void vs_text_tail::add(std::string_view text, int16_t fg, int16_t bg) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (text.size() > std::size_t(vs_printf_buffer - 1)) text = text.substr(0, vs_printf_buffer - 1);
    if (rows_ == 0) {
        vs_printstr(w_, t_, fg, bg, std::string(text).c_str());
        return;
    }
    if (text.empty()) return;

    piece p{std::string(text), fg, bg, col_, row_, scrolls_, 0};
    // The cursor as write_buffer moves it, character by character.
    for (const char c : text) {
        p.last_line = row_ + scrolls_;
        if (c == '\n') {
            ++row_;
            col_ = 1;
        } else if (c == '\t') {
            ++col_;
            while (col_ % vs_tab_width != 0) ++col_;
        } else if (c != '\r') {
            ++col_;
        }
        if (col_ > cols_) {
            col_ = 1;
            ++row_;
        }
        if (row_ > rows_) {
            ++scrolls_;
            row_ = rows_;
        }
    }
    moved_ = true;
    pieces_.push_back(std::move(p));
    while (!pieces_.empty() && pieces_.front().last_line <= scrolls_) pieces_.pop_front();
}

void vs_text_tail::write() {
    if (rows_ == 0 || !pending()) return;
    // The scrolls of the dropped texts, then the cursor where the first kept
    // one began (or where the gathered text ends).
    const long before = pieces_.empty() ? scrolls_ : pieces_.front().scrolls;
    if (before > 0)
        vs_delrow(w_, t_, 1, 1, int16_t(cols_), int16_t(rows_), int16_t(before < rows_ ? before : rows_), 0, 0);
    if (pieces_.empty())
        vs_locatecur(w_, t_, int16_t(col_), int16_t(row_));
    else
        vs_locatecur(w_, t_, int16_t(pieces_.front().col), int16_t(pieces_.front().row));
    for (const piece &p : pieces_) vs_printstr(w_, t_, p.fg, p.bg, p.text.c_str());
    restart();
}
