// Frames, window and tile titles, scroll bars and the mapping of virtual
// screen cells onto the screen.
#include <cstring>

#include "screen_fixture.h"
#include "window/device/headless.h"
#include "tests/support/case_name.h"

namespace {

// Gives every cell of the window's virtual screen a character made from its
// position, so that the mapping can be checked.
unsigned char pattern(int col, int row) { return (unsigned char)('!' + (col * 7 + row * 3) % 90); }
// Writes straight into the cells, two bytes each with the character first, and leaves the
// attributes alone. It asks for no refresh, so call it before wn_openw. In a virtual screen of 40
// columns, column 4 of row 6 is at byte (5 * 40 + 3) * 2 = 406 and gets '!' + 46, the letter O.
void fill_pattern(int16_t w) {
    const wn_tile_record &t = *wn_tile(w, 0);
    for (int r = 1; r <= t.vs_rows; ++r)
        for (int c = 1; c <= t.vs_cols; ++c) t.cells[((r - 1) * t.vs_cols + c - 1) * 2] = pattern(c, r);
}

TEST_F(WindowTest, FramedWindowDrawsCornersEdgesAndItsView) {
    // Scroll bars would replace parts of the right and bottom edges checked below.
    wn_default_scroll = 0;
    const int16_t w = wn_createw(20, 40, 5, 3, 4, 6, 6, 12, 0, 5, nullptr, nullptr);
    fill_pattern(w);
    wn_openw(w);
    EXPECT_EQ(chars(3, 5, 18), std::string("\xC9") + repeat(12, 0xCD) + "\xBB");
    EXPECT_EQ(chars(10, 5, 18), std::string("\xC8") + repeat(12, 0xCD) + "\xBC");
    EXPECT_EQ(column_chars(5, 4, 9), repeat(6, 0xBA));
    EXPECT_EQ(column_chars(18, 4, 9), repeat(6, 0xBA));
    for (int col = 5; col <= 18; ++col) {
        EXPECT_EQ(attr_at(col, 3), 0x0F);
        EXPECT_EQ(attr_at(col, 10), 0x0F);
    }
    // The interior starts at (6, 4), one step inside the corner (5, 3), and shows the virtual
    // screen from column 4, row 6.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 12; ++i) ASSERT_EQ(ch_at(6 + i, 4 + j), pattern(4 + i, 6 + j)) << i << "," << j;
    EXPECT_EQ(ch_at(4, 3), desk_ch);
    EXPECT_EQ(ch_at(19, 11), desk_ch);
}

TEST_F(WindowTest, BorderlessWindowShowsCellsInItsFramePlaces) {
    static const char hint[] = " hint ";
    const int16_t w = wn_createw(25, 80, 1, 7, 1, 1, 15, 80, 0, 0, "title", hint);
    fill_pattern(w);
    wn_openw(w);
    // The width of 80 is capped at 78 and the height stays 15, and the places of the missing frame
    // add two each way: 80 columns by 17 rows, rows 7 to 23. The titles passed in have no border
    // to stand in and do not appear.
    for (int j = 0; j < 17; ++j)
        for (int i = 0; i < 80; ++i) ASSERT_EQ(ch_at(1 + i, 7 + j), pattern(1 + i, 1 + j)) << i << "," << j;
    EXPECT_EQ(chars(6, 1, 80), repeat(80, desk_ch));
    EXPECT_EQ(chars(24, 1, 80), repeat(80, desk_ch));
    EXPECT_EQ(attr_at(1, 7), 0x0F) << "cells in their own attribute, no border attribute";
}

TEST_F(WindowTest, NewVirtualScreenShowsCharacterZeroInWhiteOnBlack) {
    const int16_t w = framed(10, 10, 5, 2);
    wn_openw(w);
    for (int col = 11; col <= 15; ++col) {
        EXPECT_EQ(ch_at(col, 11), 0);
        EXPECT_EQ(attr_at(col, 11), 0x0F);
    }
    EXPECT_EQ(headless_screen_text()[10].substr(10, 5), "     ") << "character 0 shows as a blank";
}

struct title_case {
    const char *what;
    int x, width;
    const char *title;
    int delim_left, delim_right;  // columns of the two blank delimiters
    const char *shown;
    friend void PrintTo(const title_case &c, std::ostream *os) { *os << c.what; }
};

// Centring halves the space left after the title and its two delimiters. For the first case 76 -
// 29 - 2 = 45 gives 22 to the left, so the left delimiter is at 3 + 22 = 25 and the right one at
// 55. In the second 11 - 4 - 2 = 5 gives 2, hence 13 and 18.
const title_case tile_titles[] = {
    {"29-character hint at x 2, width 76", 2, 76, " Key SL Value / ESC To Abort ", 25, 55,
     " Key SL Value / ESC To Abort "},
    {"odd space rounds down", 10, 11, "abcd", 13, 18, "abcd"},
    {"exactly width minus 2", 10, 8, "123456", 11, 18, "123456"},
    {"longer than width minus 2 is cut", 10, 8, "1234567890", 11, 18, "123456"},
};

class TileTitleTest : public WindowTest, public ::testing::WithParamInterface<title_case> {};

TEST_P(TileTitleTest, CentredInTheBottomBorderBetweenBlankDelimiters) {
    const title_case &c = GetParam();
    wn_default_scroll = 0;
    const int16_t w = framed(c.x, 2, c.width, 1, c.title);
    wn_openw(w);
    const int row = 4;
    const int n = int(std::strlen(c.shown));
    EXPECT_EQ(ch_at(c.delim_left, row), ' ');
    EXPECT_EQ(ch_at(c.delim_right, row), ' ');
    EXPECT_EQ(attr_at(c.delim_left, row), 0x0F) << "delimiters in the border attribute";
    EXPECT_EQ(attr_at(c.delim_right, row), 0x0F);
    EXPECT_EQ(chars(row, c.delim_left + 1, c.delim_left + n), c.shown);
    for (int col = c.delim_left + 1; col <= c.delim_left + n; ++col) EXPECT_EQ(attr_at(col, row), 0x0A);
    // The edge fills what remains: in the first case 22 cells on the left and 23 on the right, the
    // odd cell going right. With no space left both counts are 0.
    EXPECT_EQ(chars(row, c.x + 1, c.delim_left - 1), repeat(c.delim_left - c.x - 1, 0xCD));
    EXPECT_EQ(chars(row, c.delim_right + 1, c.x + c.width), repeat(c.x + c.width - c.delim_right, 0xCD));
    EXPECT_EQ(ch_at(c.x, row), 0xC8);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileTitleTest, ::testing::ValuesIn(tile_titles),
                         [](const auto &info) { return case_name(info.param.what); });

TEST_F(WindowTest, WindowTitleIsLeftAlignedAndCut) {
    wn_default_scroll = 0;
    const int16_t a = wn_createw(2, 10, 1, 1, 1, 1, 2, 10, 0, 5, "Files", nullptr);
    const int16_t b = wn_createw(2, 6, 20, 1, 1, 1, 2, 6, 0, 5, "Long title", nullptr);
    const int16_t c = wn_createw(2, 3, 40, 1, 1, 1, 2, 3, 0, 5, "X", nullptr);
    wn_openw(a);
    wn_openw(b);
    wn_openw(c);
    // A 5-letter title with its blanks takes 7 of 10 cells and the edge runs on after it. At width
    // 3 the limit of width - 2 would still allow one letter, yet no title is drawn.
    EXPECT_EQ(chars(1, 1, 12), "\xC9 Files \xCD\xCD\xCD\xBB");
    EXPECT_EQ(attr_at(3, 1), 0x17) << "title in the (now inactive) border attribute";
    EXPECT_EQ(chars(1, 20, 27), "\xC9 Long \xBB") << "cut to width - 2";
    EXPECT_EQ(chars(1, 40, 44), "\xC9\xCD\xCD\xCD\xBB") << "no title at width 3";
}

TEST_F(WindowTest, VerticalScrollBarOverALongVirtualScreen) {
    wn_default_scroll = 2;
    const int16_t w = wn_createw(100, 30, 10, 5, 1, 1, 10, 30, 0, 5, nullptr, nullptr);
    wn_openw(w);
    // The frame spans 10..41 x 5..16. Between the arrows in rows 6 and 15 the track has 8 cells,
    // and the thumb takes the first because the view is at the top.
    const int right = 10 + 31;
    EXPECT_EQ(ch_at(right, 6), wn_arrow_up);
    EXPECT_EQ(ch_at(right, 15), wn_arrow_down);
    EXPECT_EQ(attr_at(right, 6), 0x0F);
    EXPECT_EQ(attr_at(right, 15), 0x0F);
    EXPECT_EQ(column_chars(right, 7, 14), std::string("\xB2") + repeat(7, 0xB0)) << "thumb on the first track cell";
    for (int row = 7; row <= 14; ++row) EXPECT_EQ(attr_at(right, row), 0x0A);
    EXPECT_EQ(chars(16, 11, 40), repeat(30, 0xCD)) << "no horizontal bar";
}

TEST_F(WindowTest, HorizontalScrollBarWithoutTileTitle) {
    wn_default_scroll = 1;
    const int16_t w = wn_createw(3, 200, 5, 5, 1, 1, 3, 20, 0, 5, nullptr, nullptr);
    wn_openw(w);
    EXPECT_EQ(chars(9, 5, 26), std::string("\xC8\x11\xB2") + repeat(17, 0xB0) + "\x10\xBC");
    EXPECT_EQ(attr_at(6, 9), 0x0F);
    EXPECT_EQ(attr_at(7, 9), 0x0A);
    EXPECT_EQ(column_chars(26, 6, 8), repeat(3, 0xBA)) << "no vertical bar";
}

// The title has 8 characters, width - 2, so its delimiters would stand in columns 2 and 11, where
// the arrows go. The expected string is split because the digits after \x11 would otherwise be
// read as part of the escape.
TEST_F(WindowTest, TileTitleReplacesTheHorizontalTrackButNotTheArrows) {
    const int16_t w = wn_createw(5, 200, 1, 1, 1, 1, 5, 10, 0, 5, nullptr, "12345678");
    wn_openw(w);
    // The title fills the border: the arrows replace its delimiters.
    EXPECT_EQ(chars(7, 1, 12), "\xC8\x11" "12345678" "\x10\xBC");
}

struct bar_case {
    const char *what;
    // Value 1 asks for the horizontal bar, 2 for the vertical one and 3 for both.
    uint8_t scroll;
    int height, width;
    bool up_down, left_right, v_track, h_track;
    friend void PrintTo(const bar_case &c, std::ostream *os) { *os << c.what; }
};

// Two arrows need two cells of the edge and a track at least one more, so bars appear from size 2
// and tracks from size 3.
const bar_case bar_cases[] = {
    {"height 1 has no vertical bar", 2, 1, 76, false, false, false, false},
    {"height 2 has arrows but no track", 2, 2, 20, true, false, false, false},
    {"height 3 has a one-cell track", 2, 3, 20, true, false, true, false},
    {"no scroll bars", 0, 10, 20, false, false, false, false},
    {"both", 3, 10, 20, true, true, true, true},
    {"width 2 has arrows but no track", 1, 5, 2, false, true, false, false},
};

class ScrollBarTest : public WindowTest, public ::testing::WithParamInterface<bar_case> {};

TEST_P(ScrollBarTest, DrawnWhereTheSizeAllows) {
    const bar_case &c = GetParam();
    wn_default_scroll = c.scroll;
    const int16_t w = wn_createw(100, 200, 2, 2, 1, 1, int16_t(c.height), int16_t(c.width), 0, 5, nullptr, nullptr);
    wn_openw(w);
    const int right = 2 + c.width + 1, bottom = 2 + c.height + 1;
    EXPECT_EQ(ch_at(right, 3) == wn_arrow_up, c.up_down);
    EXPECT_EQ(ch_at(right, 2 + c.height) == wn_arrow_down, c.up_down);
    EXPECT_EQ(ch_at(3, bottom) == wn_arrow_left, c.left_right);
    EXPECT_EQ(ch_at(2 + c.width, bottom) == wn_arrow_right, c.left_right);
    // The view is at the top left, so a track is recognised by the thumb in its first cell, just
    // after the arrow.
    EXPECT_EQ(ch_at(right, 4) == wn_thumb, c.v_track);
    EXPECT_EQ(ch_at(4, bottom) == wn_thumb, c.h_track);
    if (!c.up_down && !c.v_track) {
        EXPECT_EQ(column_chars(right, 3, 2 + c.height), repeat(c.height, 0xBA));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarTest, ::testing::ValuesIn(bar_cases),
                         [](const auto &info) { return case_name(info.param.what); });

TEST_F(WindowTest, BorderlessWindowHasNoScrollBars) {
    const int16_t w = wn_createw(100, 100, 1, 1, 1, 1, 10, 30, 0, 0, nullptr, nullptr);
    wn_openw(w);
    // The window shows 32 columns by 12 rows, so column 32 and row 12 are where a frame of this
    // size would have its bars.
    EXPECT_EQ(column_chars(32, 1, 12), repeat(12, 0)) << "only virtual-screen cells";
    EXPECT_EQ(chars(12, 1, 32), repeat(32, 0));
}

}  // namespace
