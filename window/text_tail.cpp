// Gathered text written at the end: the cursor is followed through every
// character as vs_printf moves it, and a text whose every character stands on
// a line that has already scrolled out of the virtual screen is dropped.
//
// Lines are counted from the top of the virtual screen as it was when the
// gathering began: the cursor's line only grows (a line end, or a wrap past
// the last column), the virtual screen has scrolled as far as the line is
// below its last row, and a line up to the number of scrolls made so far is
// above its top for good.
#include "window/text_tail.h"

#include <algorithm>
#include <cstring>

#include "window/model.h"
#include "window/text.h"

vs_text_tail::vs_text_tail(int16_t w, int16_t t) : w_(w), t_(t) { restart(); }

void vs_text_tail::restart() {
    pieces_.clear();
    buffer_.clear();
    moved_ = false;
    if (const wn_tile_record *tile = wn_tile(w_, t_)) {
        rows_ = tile->vs_rows;
        cols_ = tile->vs_cols;
        col_ = tile->cursor_col;
        line_ = tile->cursor_row;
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

    piece p{buffer_.size(), text.size(), fg, bg, col_, line_, line_};
    // The cursor as vs_printf moves it. A run of characters that are neither
    // line end, tab nor carriage return advances the column one by one,
    // wrapping past the last column: taken as a whole.
    const char *c = text.data(), *const end = c + text.size();
    // The next line end, tab and carriage return at or after c (end when
    // there is none), each looked for again only once it has been passed.
    const char *next_end = nullptr, *next_tab = nullptr, *next_return = nullptr;
    auto find = [&](const char *&at, char ch) {
        if (at != nullptr && (at == end || at >= c)) return;
        const void *f = std::memchr(c, ch, std::size_t(end - c));
        at = f ? static_cast<const char *>(f) : end;
    };
    while (c < end) {
        const char *run = c;
        find(next_end, '\n');
        find(next_tab, '\t');
        find(next_return, '\r');
        c = std::min({next_end, next_tab, next_return});
        if (c > run) {
            const long advance = long(col_ - 1) + long(c - run);
            p.last_line = line_ + (advance - 1) / cols_;
            line_ += advance / cols_;
            col_ = int(advance % cols_) + 1;
        }
        if (c == end) break;
        p.last_line = line_;
        if (*c == '\n') {
            ++line_;
            col_ = 1;
        } else if (*c == '\t') {
            ++col_;
            while (col_ % vs_tab_width != 0) ++col_;
            if (col_ > cols_) {
                col_ = 1;
                ++line_;
            }
        }
        ++c;
    }
    moved_ = true;
    buffer_.append(text);
    pieces_.push_back(p);
    const long gone = scrolls();
    while (!pieces_.empty() && pieces_.front().last_line <= gone) pieces_.pop_front();
    // The text of dropped pieces is given back now and then.
    const std::size_t first = pieces_.empty() ? buffer_.size() : pieces_.front().at;
    if (first > 4096 && first > buffer_.size() / 2) {
        buffer_.erase(0, first);
        for (piece &q : pieces_) q.at -= first;
    }
}

void vs_text_tail::write() {
    if (rows_ == 0 || !moved_) return;
    // The scrolls of the dropped texts, then the cursor where the first kept
    // one began (or where the gathered text ends).
    const long line = pieces_.empty() ? line_ : pieces_.front().line;
    const int col = pieces_.empty() ? col_ : pieces_.front().col;
    const long before = line > rows_ ? line - rows_ : 0;
    if (before > 0)
        vs_delrow(w_, t_, 1, 1, int16_t(cols_), int16_t(rows_), int16_t(before < rows_ ? before : rows_), 0, 0);
    vs_locatecur(w_, t_, int16_t(col), int16_t(line - before));
    for (const piece &p : pieces_) vs_printstr(w_, t_, p.fg, p.bg, buffer_.substr(p.at, p.size).c_str());
    restart();
}
