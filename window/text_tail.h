// A long run of text for a virtual screen, written at the end with only the
// part that stays there. Printing every line of a long report into a small
// virtual screen costs a scroll of the whole screen per line; the cells a
// later scroll pushes out need never be written at all.
#pragma once

#include <cstdint>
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
    bool pending() const { return scrolls_ != 0 || !pieces_.empty() || moved_; }

private:
    struct piece {
        std::string text;
        int16_t fg, bg;
        int col, row;           // the cursor before the first character
        long scrolls;           // scrolls before the first character
        long last_line;         // screen line of the last character (see line_of)
    };
    void restart();

    int16_t w_, t_;
    int rows_ = 1, cols_ = 1;
    int col_ = 1, row_ = 1;     // the cursor as the gathered text leaves it
    long scrolls_ = 0;          // scrolls the gathered text makes
    bool moved_ = false;        // the gathered text moves the cursor
    std::deque<piece> pieces_;  // texts that may still show, oldest first
};
