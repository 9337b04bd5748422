// Gathered text written with only what stays: the virtual screen, the cursor
// and the screen end as after printing every text in turn.
#include <random>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "window/text_tail.h"

namespace {

struct text_run {
    std::string text;
    int16_t fg, bg;
};

// Everything the two ways of writing must agree on: the character and attribute bytes of the
// virtual screen, the cursor, and the raw bytes of the video memory.
struct tile_state {
    std::vector<unsigned char> cells;
    int col, row;
    std::string screen;
    bool operator==(const tile_state &) const = default;
};

class TextTailTest : public WindowTest {
protected:
    // Builds the window for either way of writing at the same place and in the same size, so that
    // screens can be compared byte for byte. The prefill is printed before any run, which lets the
    // runs begin on used cells with the cursor away from the first column.
    int16_t make(int16_t rows, int16_t cols, const std::string &prefill) {
        const int16_t w = wn_createw({.vs_rows = rows, .vs_cols = cols, .x = 2, .y = 3, .height = 8, .width = 40,
                                      .tile_title = " T "});
        wn_openw(w);
        vs_printstr(w, 0, 2, 1, prefill.c_str());
        return w;
    }
    static tile_state state(int16_t w) {
        // The bytes are copied, so a state stays valid after wn_delw has removed its window.
        const wn_tile_record &t = *wn_tile(w, 0);
        return {std::vector<unsigned char>(t.cells, t.cells + size_t(t.vs_rows) * t.vs_cols * 2), t.cursor_col,
                t.cursor_row, std::string(reinterpret_cast<char *>(v_video_memory()), 4000)};
    }
    // The same runs printed one by one, and gathered (written every `every`
    // runs, and at the end), in two windows of the same shape.
    void same(int16_t rows, int16_t cols, const std::string &prefill, const std::vector<text_run> &runs, size_t every,
              const std::string &what) {
        // The first window is deleted before the second is made; otherwise it would still be on
        // the screen and the two screen copies could not match.
        const int16_t a = make(rows, cols, prefill);
        for (const text_run &r : runs) vs_printstr(a, 0, r.fg, r.bg, r.text.c_str());
        const tile_state printed = state(a);
        wn_delw(a);
        const int16_t b = make(rows, cols, prefill);
        vs_text_tail tail(b, 0);
        for (size_t i = 0; i < runs.size(); ++i) {
            tail.add(runs[i].text, runs[i].fg, runs[i].bg);
            // With every at 7 the tail is written after runs 7, 14 and so on. A value above the
            // number of runs, such as 1u << 30, leaves it all to the write after the loop. Zero is
            // not allowed, as it is the divisor.
            if ((i + 1) % every == 0) tail.write();
        }
        // When the last run completed a group nothing is gathered any more, so this call also
        // checks that an empty write changes nothing.
        tail.write();
        EXPECT_FALSE(tail.pending());
        const tile_state gathered = state(b);
        wn_delw(b);
        EXPECT_EQ(printed.col, gathered.col) << what;
        EXPECT_EQ(printed.row, gathered.row) << what;
        EXPECT_TRUE(printed.cells == gathered.cells) << what << ": virtual screen differs";
        EXPECT_TRUE(printed.screen == gathered.screen) << what << ": screen differs";
    }
};

TEST_F(TextTailTest, ReportLinesEndAsPrintedOneByOne) {
    std::vector<text_run> lines;
    for (int i = 0; i < 5000; ++i)
        lines.push_back({"Name:FILE" + std::to_string(i) + ".ZIP  Uploaded:01/02/95  Size:" + std::to_string(i) + "K\n",
                         15, 0});
    same(11, 80, "", lines, 1u << 30, "5000 lines at once");
    same(11, 80, "", lines, 7, "written every 7 lines");
    same(11, 80, "", std::vector<text_run>(lines.begin(), lines.begin() + 4), 1u << 30, "fewer lines than rows");
    same(301, 80, "", lines, 1u << 30, "a tall virtual screen");
}

// Lines that wrap, tabs, carriage returns, a last line without its end,
// colours that change, a window already written.
TEST_F(TextTailTest, EveryCursorRuleEndsTheSame) {
    // At 80 columns from an empty window, 79 characters leave one cell free, 80 fill the row so
    // that the line feed adds an empty one, and 81 put one character on the next row. That text
    // has no line end, so the following tab starts from column 2.
    const std::vector<text_run> runs = {
        {std::string(79, 'w') + "\n", 14, 1},
        {std::string(80, 'x') + "\n", 12, 0},
        {std::string(81, 'y'), 11, 2},
        {"\tone\ttwo\t\t\tthree\r\n", 10, 0},
        {"\n\n\n", 9, 0},
        {std::string(200, 'z'), 3, 4},
        {"end without a line end", 15, 0},
    };
    // With a single row every line feed scrolls all text away, and with 10 columns the first tab
    // stop is also the last column.
    for (int16_t rows : {1, 2, 5, 11}) {
        for (int16_t cols : {10, 80, 100}) {
            const std::string at = std::to_string(rows) + "x" + std::to_string(cols);
            same(rows, cols, "already\nhere", runs, 1u << 30, at);
            same(rows, cols, "", runs, 2, at + " in steps");
        }
    }
}

TEST_F(TextTailTest, TextsAreTakenAsPrintstrTakesThem) {
    // vs_printstr gets c_str() and stops at the NUL, while the tail is handed the string with its
    // full length and has to stop there too. The 1500 characters are cut at 999, which also drops
    // their line feed, so "x" follows directly behind them.
    std::string with_nul = "before";
    with_nul += '\0';
    with_nul += "after\n";
    same(4, 80, "", {{with_nul, 15, 0}, {std::string(1500, 'L') + "\n", 15, 0}, {"", 15, 0}, {"x", 15, 0}}, 1u << 30,
         "NUL and the 999-character limit");
}

TEST_F(TextTailTest, RandomTextsEndTheSame) {
    // The fixed seed repeats the same texts on each run, so a failing round can be run again.
    std::mt19937 rng(1995);
    const char alphabet[] = "abc \t\n\r";
    for (int round = 0; round < 200; ++round) {
        std::vector<text_run> runs;
        const int n = 1 + int(rng() % 60);
        for (int i = 0; i < n; ++i) {
            std::string t;
            const int len = int(rng() % 120);
            // Three characters in four are letters from the first three entries; the rest are a
            // space, a tab, a line feed or a carriage return, entries 3 to 6. The terminating NUL
            // at index 7 is never picked.
            for (int k = 0; k < len; ++k) t += rng() % 4 ? alphabet[rng() % 3] : alphabet[3 + rng() % 4];
            runs.push_back({t, int16_t(rng() % 16), int16_t(rng() % 8)});
        }
        // Widths run from 5 to 104, so some windows are narrower than the first tab stop.
        const int16_t rows = int16_t(1 + rng() % 12), cols = int16_t(5 + rng() % 100);
        same(rows, cols, rng() % 2 ? "pre\nfilled" : "", runs, 1 + rng() % 9, "round " + std::to_string(round));
        // The checks in same do not stop the test themselves; without this the remaining rounds
        // would bury the first failure.
        if (HasFailure()) return;
    }
}

}  // namespace
