// Text output into virtual screens: vs_printf's cursor rules, single cells,
// strings, fills and scrolling.
#include <string>

#include "screen_fixture.h"
#include "window/device/headless.h"
#include "tests/support/case_name.h"

namespace {

// A virtual screen row as characters (0 kept as 0).
std::string vs_row(int16_t w, int row, int c1 = 1, int c2 = -1) {
    // Each cell is two bytes, character first, and rows follow each other without a gap: in 10
    // columns, column 1 of row 2 is at byte 20. A negative c2 means up to the last column.
    const wn_tile_record &t = *wn_tile(w, 0);
    if (c2 < 0) c2 = t.vs_cols;
    std::string s;
    for (int c = c1; c <= c2; ++c) s += char(t.cells[((row - 1) * t.vs_cols + c - 1) * 2]);
    return s;
}
// The attribute is the byte behind the character: in 10 columns, column 3 of row 3 is at (20 + 2)
// * 2 + 1 = 45.
uint8_t vs_attr_at(int16_t w, int col, int row) {
    const wn_tile_record &t = *wn_tile(w, 0);
    return t.cells[((row - 1) * t.vs_cols + col - 1) * 2 + 1];
}
// Column first, then row, both counted from 1; the expected pairs below use the same order.
std::pair<int, int> cursor(int16_t w) { return {wn_tile(w, 0)->cursor_col, wn_tile(w, 0)->cursor_row}; }

// The frame takes one cell on each side, so column c and row r of the virtual screen appear at (5
// + c, 5 + r) on the screen. The tests that read the screen rely on this offset.
class TextTest : public WindowTest {
protected:
    // A framed window of 3 rows x 10 columns at (5, 5), open and active.
    void SetUp() override {
        // The base SetUp has to run first, since it opens the headless device and calls wn_init
        // before any window is created.
        WindowTest::SetUp();
        w = framed(5, 5, 10, 3);
        wn_openw(w);
    }
    int16_t w = 0;
};

TEST_F(TextTest, PrintfFormatsAndAdvancesTheCursor) {
    EXPECT_EQ(vs_printf(w, 0, 14, 1, "%d-%s", 42, "ab"), 0);
    EXPECT_EQ(vs_row(w, 1, 1, 5), "42-ab");
    // The background fills the high four bits and the foreground the low four: 14 on 1 gives 0x1E.
    EXPECT_EQ(vs_attr_at(w, 1, 1), 0x1E);
    EXPECT_EQ(cursor(w), std::make_pair(6, 1));
    EXPECT_EQ(chars(6, 6, 10), "42-ab") << "visible cells go to the screen at once";
    EXPECT_EQ(attr_at(6, 6), 0x1E);
}

// The line feed has no row below to go to, so the text moves up to row 2, which is screen row 7,
// and the cursor stays on row 3.
TEST_F(TextTest, LineFeedOnTheLastRowScrollsAtOnce) {
    vs_locatecur(w, 0, 1, 3);
    vs_printf(w, 0, 15, 0, " A\n");
    EXPECT_EQ(vs_row(w, 2, 1, 2), " A");
    EXPECT_EQ(vs_row(w, 3), repeat(10, ' '));
    EXPECT_EQ(vs_attr_at(w, 1, 3), 0x00) << "the new row is blank in 0 on 0";
    EXPECT_EQ(cursor(w), std::make_pair(1, 3));
    EXPECT_EQ(chars(7, 6, 7), " A") << "the scroll reached the screen";
}

// The tenth character already wraps and scrolls, without waiting for an eleventh. The line feed
// then acts from column 1 of the new row and scrolls a second time, which leaves the empty row.
TEST_F(TextTest, AFullLastRowScrollsAndAFollowingLineFeedScrollsAgain) {
    vs_locatecur(w, 0, 1, 3);
    vs_printf(w, 0, 15, 0, "0123456789");
    EXPECT_EQ(vs_row(w, 2), "0123456789");
    EXPECT_EQ(cursor(w), std::make_pair(1, 3));
    vs_printf(w, 0, 15, 0, "\n");
    EXPECT_EQ(vs_row(w, 1), "0123456789");
    EXPECT_EQ(vs_row(w, 2), repeat(10, ' ')) << "an empty row between";
    EXPECT_EQ(cursor(w), std::make_pair(1, 3));
}

// The third text has no line feed; with one, the window would scroll and " one" would be lost from
// row 1.
TEST_F(TextTest, ListLinesFillTheScreenWithoutScrolling) {
    vs_printf(w, 0, 15, 0, " %s\n", "one");
    vs_printf(w, 0, 15, 0, " %s\n", "two");
    vs_printf(w, 0, 15, 0, " %s", "three");
    EXPECT_EQ(vs_row(w, 1, 1, 4), " one");
    EXPECT_EQ(vs_row(w, 3, 1, 6), " three");
}

TEST_F(TextTest, LongTextWrapsToTheNextRow) {
    vs_printf(w, 0, 15, 0, "abcdefghijKL");
    EXPECT_EQ(vs_row(w, 1), "abcdefghij");
    EXPECT_EQ(vs_row(w, 2, 1, 2), "KL");
    EXPECT_EQ(cursor(w), std::make_pair(3, 2));
}

TEST_F(TextTest, CarriageReturnChangesNothing) {
    vs_printf(w, 0, 15, 0, "ab\rcd");
    EXPECT_EQ(vs_row(w, 1, 1, 4), "abcd");
    EXPECT_EQ(cursor(w), std::make_pair(5, 1));
}

// Start column and the column expected after one tab, both on row 1 of a 40 column virtual screen.
struct tab_case {
    int from, to;
    friend void PrintTo(const tab_case &c, std::ostream *os) { *os << "from " << c.from; }
};
class TabTest : public WindowTest, public ::testing::WithParamInterface<tab_case> {};

// The stop is strictly beyond the cursor: 9 goes to 10, but 10 goes on to 20. The window is never
// opened, as the cursor and cells of the virtual screen can be written without it.
TEST_P(TabTest, TabMovesToTheNextMultipleOfTen) {
    const int16_t w = wn_createw(2, 40, 1, 1, 1, 1, 2, 40, 0, 5, nullptr, nullptr);
    vs_fillchar(w, 0, 1, 1, 40, 2, '-', 7, 0);
    vs_locatecur(w, 0, int16_t(GetParam().from), 1);
    vs_printf(w, 0, 15, 0, "\t");
    EXPECT_EQ(cursor(w), std::make_pair(GetParam().to, 1));
    EXPECT_EQ(vs_row(w, 1), repeat(40, '-')) << "cells passed over are not changed";
}
INSTANTIATE_TEST_SUITE_P(Cases, TabTest,
                         ::testing::Values(tab_case{1, 10}, tab_case{10, 20}, tab_case{15, 20},
                                           tab_case{9, 10}, tab_case{39, 40}),
                         [](const auto &info) { return "from_column_" + std::to_string(info.param.from); });

// From column 5 the tab stops at 10, where "x" fills the last cell and the cursor wraps to (1, 2).
// From column 10 the next stop would be 20, outside the row, so the tab itself wraps.
TEST_F(TextTest, TabPastTheLastColumnWraps) {
    vs_locatecur(w, 0, 5, 1);
    vs_printf(w, 0, 15, 0, "\tx");
    EXPECT_EQ(vs_row(w, 1, 10, 10), "x") << "column 10 is the last";
    EXPECT_EQ(cursor(w), std::make_pair(1, 2));
    vs_locatecur(w, 0, 10, 1);
    vs_printf(w, 0, 15, 0, "\t");
    EXPECT_EQ(cursor(w), std::make_pair(1, 2));
}

TEST_F(TextTest, PrintfCutsItsTextAt999Characters) {
    // 200 rows of 10 leave room for both texts without scrolling. The first 999 characters fill 99
    // rows and 9 cells, so the cursor is at (10, 100); the second 999 make 1998 in all, 199 rows
    // and 8 cells, and end at (9, 200).
    const int16_t big = wn_createw(200, 10, 1, 1, 1, 1, 5, 10, 0, 5, nullptr, nullptr);
    const std::string text(1500, 'q');
    vs_printstr(big, 0, 15, 0, text.c_str());
    EXPECT_EQ(cursor(big), std::make_pair(10, 100)) << "999 characters written";
    EXPECT_EQ(vs_row(big, 100, 1, 10), repeat(9, 'q') + std::string(1, '\0'));
    vs_printf(big, 0, 15, 0, "%s", text.c_str());
    EXPECT_EQ(cursor(big), std::make_pair(9, 200));
}

// No arguments follow the text, so reading it as a format would fetch values that were never
// passed.
TEST_F(TextTest, PrintstrTakesPercentSignsAsText) {
    vs_printstr(w, 0, 15, 0, "50%s%d");
    EXPECT_EQ(vs_row(w, 1, 1, 6), "50%s%d");
}

TEST_F(TextTest, PutcWritesOneCellAndLeavesTheCursor) {
    EXPECT_EQ(vs_putc(w, 0, 10, 3, 4, 2, 'Z'), 0);
    EXPECT_EQ(vs_row(w, 3, 10, 10), "Z");
    EXPECT_EQ(vs_attr_at(w, 10, 3), 0x24);
    EXPECT_EQ(ch_at(15, 8), 'Z');
    EXPECT_EQ(cursor(w), std::make_pair(1, 1));
    // There is no window 999, yet the call returns 0 because the character is tested before the
    // window.
    EXPECT_EQ(vs_putc(999, 0, 1, 1, 15, 0, 0), 0) << "character 0 returns before any check";
    EXPECT_EQ(headless_keys_left(), 0u);
}

// Background 9 moved up four bits is 0x90, and with foreground 15 that makes 0x9F. In vs_attr,
// 0x10F counts as 0xF and 0x201 as 1.
TEST_F(TextTest, BackgroundAboveSevenSetsTheTopBit) {
    vs_putc(w, 0, 1, 1, 15, 9, 'x');
    EXPECT_EQ(vs_attr_at(w, 1, 1), 0x9F);
    EXPECT_EQ(vs_attr(0x10F, 0x201), 0x1F) << "low bits of each colour";
}

TEST_F(TextTest, PutcUnderAnotherWindowStaysOffTheScreen) {
    // This window spans (1,1)-(32,17) and hides w completely, so the character may go into the
    // virtual screen only. Closing it draws w again and brings the character out.
    const int16_t over = framed(1, 1, 30, 15);
    wn_openw(over);
    sentinel_everywhere();
    vs_putc(w, 0, 1, 1, 15, 0, 'Z');
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0);
    wn_closew(over);
    EXPECT_EQ(ch_at(6, 6), 'Z') << "shown when the window is drawn again";
}

// The count, not the length of the text, sets how many cells change: columns 2 to 6 get A, B and
// three zeroes, all in the new colour, and column 7 onwards keeps its dashes. The expected string
// needs its length of 10 given, or it would end at the first zero.
TEST_F(TextTest, PutsBuildsCountCellsWithZeroesBeyondTheText) {
    vs_fillchar(w, 0, 1, 1, 10, 3, '-', 7, 0);
    EXPECT_EQ(vs_puts(w, 0, 2, 2, 5, 12, 0, "AB"), 0);
    EXPECT_EQ(vs_row(w, 2), std::string("-AB\0\0\0----", 10));
    EXPECT_EQ(vs_attr_at(w, 6, 2), 0x0C);
    EXPECT_EQ(chars(7, 7, 8), "AB");
    EXPECT_EQ(ch_at(9, 7), 0);
    EXPECT_EQ(cursor(w), std::make_pair(1, 1));
}

TEST_F(TextTest, PutsWritesAtMost499Cells) {
    const int16_t wide = wn_createw(2, 600, 1, 1, 1, 1, 2, 20, 0, 5, nullptr, nullptr);
    vs_fillchar(wide, 0, 1, 1, 600, 2, '-', 7, 0);
    const std::string text(600, 'y');
    vs_puts(wide, 0, 1, 1, 600, 15, 0, text.c_str());
    // Both the count and the text are 600 long, so the stop after column 499 comes from the limit
    // in vs_puts and leaves 101 dashes.
    EXPECT_EQ(vs_row(wide, 1, 1, 499), repeat(499, 'y'));
    EXPECT_EQ(vs_row(wide, 1, 500, 600), repeat(101, '-'));
}

// The 30 characters belong in screen columns 2 to 31 of row 13. The active window covers columns
// 10 to 21, so "i" to "t" are stored but not shown, and the text goes on with "u" at column 22.
TEST_F(TextTest, PutsUnderThePartlyCoveringActiveWindowWritesOnlyVisibleCells) {
    const int16_t low = framed(1, 12, 40, 3), over = framed(10, 10, 10, 5);
    wn_openw(low);
    wn_openw(over);
    sentinel_everywhere();
    vs_puts(low, 0, 1, 1, 30, 15, 0, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(chars(13, 2, 9), "abcdefgh");
    EXPECT_EQ(chars(13, 10, 21), repeat(12, sentinel_ch)) << "the active window's cells are left";
    EXPECT_EQ(chars(13, 22, 31), "uvwxyz0123");
    EXPECT_EQ(rewritten_outside({2, 13, 31, 13}), 0);
}

TEST_F(TextTest, PutsShowsOnlyTheColumnsInView) {
    // The view is 10 columns by 3 rows and starts at column 5, row 2 of the virtual screen. Row 3
    // is therefore its second line, screen row 14, and shows columns 5 to 14, "e" to "n"; row 1
    // lies above the view.
    const int16_t v = wn_createw(5, 40, 1, 12, 5, 2, 3, 10, 0, 5, nullptr, nullptr);
    wn_openw(v);
    sentinel_everywhere();
    vs_puts(v, 0, 1, 3, 20, 15, 0, "abcdefghijklmnopqrst");
    EXPECT_EQ(chars(14, 2, 11), "efghijklmn");
    EXPECT_EQ(rewritten_outside({2, 14, 11, 14}), 0);
    vs_puts(v, 0, 1, 1, 20, 15, 0, "row one is not in view");
    EXPECT_EQ(rewritten_outside({2, 14, 11, 14}), 0);
}

// A row outside the virtual screen is not an error: the calls return 0, and neither the cells nor
// the screen change.
TEST_F(TextTest, PutsOutsideTheVirtualScreenIsCutAtItsEdges) {
    vs_fillchar(w, 0, 1, 1, 10, 3, '-', 7, 0);
    sentinel_everywhere();
    EXPECT_EQ(vs_puts(w, 0, 1, 4, 5, 15, 0, "below"), 0);
    EXPECT_EQ(vs_puts(w, 0, 1, -1, 5, 15, 0, "above"), 0);
    EXPECT_EQ(vs_putscentred(w, 0, "far", 15, 0, 200), 0);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(vs_row(w, row), repeat(10, '-'));
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0);
    // A run from the last row's end keeps only the cells inside.
    EXPECT_EQ(vs_puts(w, 0, 8, 3, 6, 15, 0, "xyzuvw"), 0);
    // Only columns 8 to 10 exist for this run; its other three cells would lie beyond the end of
    // the tile's memory.
    EXPECT_EQ(vs_row(w, 3), "-------xyz");
    EXPECT_EQ(chars(8, 13, 15), "xyz");
}

TEST_F(TextTest, PutsWithNullTextReports) {
    // The key is queued beforehand to answer the error report, which appears on the first screen
    // row.
    headless_push_key(key::enter);
    EXPECT_EQ(vs_puts(w, 0, 1, 1, 5, 15, 0, nullptr), wn_err_null_pointer);
    EXPECT_EQ(headless_screen_text()[0].substr(0, 30), "Passed NULL pointer to vs_puts");
}

// Half the free columns, rounded down, go before the text: (80 - 10) / 2 = 35 puts the first
// character in column 36, and 11 characters start in column 35. A text wider than the row fills
// all 80 cells and does not run into another row.
TEST_F(WindowTest, PutsCentredStartsHalfwayAndCutsToTheRow) {
    const int16_t w = wn_createw(3, 80, 1, 1, 1, 1, 3, 78, 0, 5, nullptr, nullptr);
    vs_putscentred(w, 0, "0123456789", 14, 0, 2);
    EXPECT_EQ(vs_row(w, 2, 36, 45), "0123456789");
    EXPECT_EQ(vs_row(w, 2, 35, 35), std::string(1, '\0'));
    vs_putscentred(w, 0, "abcdefghijk", 14, 0, 1);
    EXPECT_EQ(vs_row(w, 1, 35, 45), "abcdefghijk") << "(80 - 11) / 2 rounds down";
    const std::string hundred(100, 'h');
    vs_putscentred(w, 0, hundred.c_str(), 14, 0, 3);
    EXPECT_EQ(vs_row(w, 3), repeat(80, 'h'));
}

// The numbers are the left, top, right and bottom edges, all inclusive, so columns 2 to 4 of rows
// 2 and 3 are set. Cells never written hold character 0, not a space.
TEST_F(TextTest, FillcharSetsTheRectangleAndRefreshesTheTile) {
    EXPECT_EQ(vs_fillchar(w, 0, 2, 2, 4, 3, '*', 1, 7), 0);
    EXPECT_EQ(vs_row(w, 2), std::string("\0***\0\0\0\0\0\0", 10));
    EXPECT_EQ(vs_row(w, 3, 2, 4), "***");
    EXPECT_EQ(vs_attr_at(w, 3, 3), 0x71);
    EXPECT_EQ(chars(8, 7, 9), "***");
}

// Clearing writes character 0 with the new colours, 2 on 1 giving 0x12, and the cursor stays
// behind "world" at (6, 2).
TEST_F(TextTest, ClearBlanksEverythingButKeepsTheCursor) {
    vs_printf(w, 0, 15, 0, "hello\nworld");
    EXPECT_EQ(vs_clear(w, 0, 2, 1), 0);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(vs_row(w, row), repeat(10, 0));
    EXPECT_EQ(vs_attr_at(w, 10, 3), 0x12);
    EXPECT_EQ(cursor(w), std::make_pair(6, 2));
    EXPECT_EQ(chars(7, 6, 10), repeat(5, 0));
}

TEST_F(WindowTest, DelrowScrollsTheRectangleUp) {
    const int16_t w = wn_createw(4, 4, 1, 1, 1, 1, 4, 4, 0, 5, nullptr, nullptr);
    const char *rows[] = {"abcd", "efgh", "ijkl", "mnop"};
    for (int r = 0; r < 4; ++r) vs_puts(w, 0, 1, int16_t(r + 1), 4, 15, 0, rows[r]);

    struct step {
        int16_t left, top, right, bottom, times;
        const char *after[4];
    };
    // The steps run on one window, each starting from the rows the last one left. The first moves
    // only columns 2 and 3: "jk" goes up to row 2, "no" to row 3, and row 4 is blanked between "m"
    // and "p". A count of zero or below does nothing, and 30, more than the rectangle's height,
    // blanks all of it.
    const step steps[] = {
        {2, 2, 3, 4, 1, {"abcd", "ejkh", "inol", "m  p"}},
        {1, 1, 4, 1, 1, {"    ", "ejkh", "inol", "m  p"}},  // one row: only blanked
        {1, 1, 4, 4, 0, {"    ", "ejkh", "inol", "m  p"}},  // no repeat
        {1, 1, 4, 4, -2, {"    ", "ejkh", "inol", "m  p"}},
        {1, 2, 4, 4, 2, {"    ", "m  p", "    ", "    "}},
        {1, 1, 4, 4, 30, {"    ", "    ", "    ", "    "}},
    };
    for (const step &s : steps) {
        EXPECT_EQ(vs_delrow(w, 0, s.left, s.top, s.right, s.bottom, s.times, 3, 4), 0);
        for (int r = 0; r < 4; ++r) EXPECT_EQ(vs_row(w, r + 1), s.after[r]) << "row " << r + 1;
    }
    EXPECT_EQ(vs_attr_at(w, 1, 4), 0x43);
}

TEST_F(TextTest, DelrowRefreshReachesTheScreen) {
    vs_printf(w, 0, 15, 0, "111\n222\n333");
    // Nothing else is drawn after this call, so the new rows on the screen must come from
    // vs_delrow itself.
    vs_delrow(w, 0, 1, 1, 10, 3, 1, 0, 0);
    EXPECT_EQ(chars(6, 6, 8), "222");
    EXPECT_EQ(chars(7, 6, 8), "333");
    EXPECT_EQ(chars(8, 6, 8), "   ");
}

struct locate_case {
    int16_t col, row;
    bool ok;
    friend void PrintTo(const locate_case &c, std::ostream *os) { *os << c.col << ", " << c.row; }
};
class LocateTest : public TextTest, public ::testing::WithParamInterface<locate_case> {};

// The cursor is first put at (4, 2), a place no case asks for, so a refused move can be told from
// one that went through. The queued key serves as a second sign: it is still there when nothing
// was reported.
TEST_P(LocateTest, CursorOnlyInsideTheVirtualScreen) {
    const locate_case &c = GetParam();
    vs_locatecur(w, 0, 4, 2);
    headless_push_key(key::enter);
    const int16_t r = vs_locatecur(w, 0, c.col, c.row);
    if (c.ok) {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(cursor(w), std::make_pair(int(c.col), int(c.row)));
        EXPECT_EQ(headless_keys_left(), 1u) << "nothing reported";
    } else {
        EXPECT_EQ(r, wn_err_bad_params);
        EXPECT_EQ(cursor(w), std::make_pair(4, 2)) << "the cursor stays";
        EXPECT_EQ(headless_screen_text()[0].substr(0, 37), "Passed bad parameters to vs_locatecur");
    }
}
// The window has 10 columns and 3 rows, so (1, 1) and (10, 3) are the outermost valid places, and
// 11 and 4 are one step too far. -32768 is the lowest value of the type, where subtracting 1 in 16
// bits would wrap to a positive column.
INSTANTIATE_TEST_SUITE_P(Cases, LocateTest,
                         ::testing::Values(locate_case{1, 1, true}, locate_case{10, 3, true},
                                           locate_case{0, 1, false}, locate_case{11, 1, false},
                                           locate_case{1, -1, false}, locate_case{1, 4, false},
                                           locate_case{-32768, 2, false}),
                         [](const auto &info) {
                             // Googletest accepts only letters, digits and underscores in these
                             // names, so the minus sign of a negative column or row cannot be used
                             // as it is.
                             return "column_" + number_name(info.param.col) + "_row_" + number_name(info.param.row);
                         });

}  // namespace
