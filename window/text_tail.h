// A long run of text for a virtual screen, written at the end with only the
// part that stays there. Printing every line of a long report into a small
// virtual screen costs a scroll of the whole screen per line; the cells a
// later scroll pushes out need never be written at all.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

class vs_text_tail {
public:
    // Gathers text for tile t of window w, from the tile's text cursor as it
    // stands now; nothing is written before write().
    vs_text_tail(int16_t w, int16_t t);

    // Takes the text as vs_printstr(w, t, fg, bg, text) would write it: up
    // to its first NUL and at most 999 characters.
    void add(std::string_view text, int16_t fg, int16_t bg);

    // Writes into the tile what of the gathered text stays in its virtual
    // screen: the cells, the text cursor and the screen end as if every
    // text had been printed in turn with vs_printstr. Then gathers afresh
    // from the new cursor.
    void write();

    // True when write() has something to do.
    bool pending() const { return moved_; }

private:
    struct piece {
        std::size_t at, size;   // the text in buffer_
        int16_t fg, bg;
        int col;                // the cursor's column before the first character
        long line;              // the cursor's line before the first character
        long last_line;         // the line of the last character
    };
    void restart();
    long scrolls() const { return line_ > rows_ ? line_ - rows_ : 0; }

    int16_t w_, t_;
    int rows_ = 1, cols_ = 1;
    // The cursor as the gathered text leaves it: its column, and its line
    // counted from the top of the virtual screen as it was when the
    // gathering began (row r after s scrolls is line r + s).
    int col_ = 1;
    long line_ = 1;
    bool moved_ = false;        // text was gathered since the last writing
    std::string buffer_;        // the texts of the pieces, one after another
    std::deque<piece> pieces_;  // texts that may still show, oldest first
};
