// Moving the view over a larger virtual screen, and the scroll-bar thumbs.
#include "screen_fixture.h"
#include "window/device/headless.h"
#include "tests/support/case_name.h"

namespace {

// A pick-list window: 40 lines in a framed window of height 10 at (5, 3),
// vertical scroll bar only.
class ViewTest : public WindowTest {
protected:
    // The numbered rows are written before the window is opened, so its first draw already shows
    // them and a test can read the view row straight off the screen. Row 40 gets no newline, which
    // would take the cursor past the last virtual row.
    void SetUp() override {
        WindowTest::SetUp();
        wn_default_scroll = 2;
        w = wn_createw(40, 30, 5, 3, 1, 1, 10, 30, 0, 5, nullptr, nullptr);
        for (int r = 1; r <= 40; ++r) vs_printf(w, 0, 15, 0, r < 40 ? "%02d\n" : "%02d", r);
        wn_openw(w);
    }
    int16_t w = 0;
    static constexpr int right = 5 + 31;  // the right border column
    // Scans the track from the top, between the arrows on rows 4 and 13. Since 0 is no track row,
    // it stands for "no thumb found".
    int thumb_row() const {
        for (int row = 5; row <= 12; ++row)
            if (ch_at(right, row) == wn_thumb) return row;
        return 0;
    }
};

// The result tells whether the request was corrected, not whether the view changed: 12 moves the
// view away from row 1 and still gives 0, while 35 is pulled back and gives wn_view_moved.
struct locate_case {
    const char *name;
    int16_t view_row;
    int16_t expect_row;
    int16_t result;
    friend void PrintTo(const locate_case &c, std::ostream *os) { *os << "view row " << c.view_row; }
};
class LocateVsTest : public ViewTest, public ::testing::WithParamInterface<locate_case> {};

TEST_P(LocateVsTest, ViewKeptInsideTheVirtualScreen) {
    const locate_case &c = GetParam();
    EXPECT_EQ(wn_locatevs(w, 0, 1, c.view_row), c.result);
    EXPECT_EQ(wn_tile(w, 0)->view_row, c.expect_row);
    char first[8];
    std::snprintf(first, sizeof first, "%02d", c.expect_row);
    EXPECT_EQ(chars(4, 6, 7), first) << "the window's top line shows the view row";
    EXPECT_EQ(headless_keys_left(), 0u);
}
// The last full page starts at row 40 - 10 + 1 = 31, so 35 is cut to 31, while 0 and -7 are raised
// to 1. The limits 31 and 1 themselves count as valid requests.
INSTANTIATE_TEST_SUITE_P(Cases, LocateVsTest,
                         ::testing::Values(locate_case{"past_the_last_page", 35, 31, wn_view_moved},
                                           locate_case{"row_0", 0, 1, wn_view_moved},
                                           locate_case{"negative_row", -7, 1, wn_view_moved},
                                           locate_case{"middle", 12, 12, 0},
                                           locate_case{"last_page", 31, 31, 0},
                                           locate_case{"first_row", 1, 1, 0}),
                         by_case_name());

// With 30 virtual columns in a width of 30, column 1 is the only valid one. One corrected
// coordinate is enough for wn_view_moved: the second call turns column 0 into 1 but takes row 5 as
// given.
TEST_F(ViewTest, ViewColumnIsKeptInRangeToo) {
    EXPECT_EQ(wn_locatevs(w, 0, 2, 1), wn_view_moved) << "the virtual screen is as wide as the window";
    EXPECT_EQ(wn_tile(w, 0)->view_col, 1);
    EXPECT_EQ(wn_locatevs(w, 0, 0, 5), wn_view_moved);
    EXPECT_EQ(wn_tile(w, 0)->view_col, 1);
    EXPECT_EQ(wn_tile(w, 0)->view_row, 5);
}

TEST_F(ViewTest, MovingTheViewRewritesOnlyTheInterior) {
    sentinel_everywhere();
    wn_locatevs(w, 0, 1, 5);
    const wn_rect interior{6, 4, 35, 13};
    EXPECT_EQ(rewritten_outside(interior), 0) << "the thumb stays until the scroll bars are updated";
    EXPECT_EQ(wn_tile(w, 0)->vthumb, 0.0);
}

// The thumb fraction is (view_row - 1) / 30, and the thumb row is 5 plus the fraction times 7,
// rounded down. View row 13 gives 12 / 30 = 0.4, then 2.8 becomes 2 and the thumb is on row 7.
// View row 30 gives 6.77, so it stays on row 11.
TEST_F(ViewTest, ThumbFollowsTheViewFromFirstToLastTrackCell) {
    EXPECT_EQ(thumb_row(), 5);
    struct step {
        int16_t view_row;
        double thumb;
        int row;
    };
    // Track rows 5..12 (h - 3 = 7 steps), range 40 - 10 = 30.
    const step steps[] = {{31, 1.0, 12}, {1, 0.0, 5}, {16, 0.5, 8}, {13, 0.4, 7}, {30, 29.0 / 30, 11}};
    for (const step &s : steps) {
        SCOPED_TRACE(s.view_row);
        wn_locatevs(w, 0, 1, s.view_row);
        EXPECT_EQ(wn_updatescroll(w, 0), 0);
        EXPECT_DOUBLE_EQ(wn_tile(w, 0)->vthumb, s.thumb);
        EXPECT_EQ(thumb_row(), s.row);
        EXPECT_EQ(column_chars(right, 5, 12).find_first_not_of(std::string("\xB0\xB2")), std::string::npos)
            << "the old thumb is drawn over by the track";
        EXPECT_EQ(ch_at(right, 4), wn_arrow_up);
        EXPECT_EQ(ch_at(right, 13), wn_arrow_down);
    }
}

TEST_F(WindowTest, ThumbsAreZeroWhenNothingCanScroll) {
    // Ten rows in a height of 10 leave a scroll range of 0, which the thumb fraction must not be
    // divided by.
    const int16_t w = wn_createw(10, 30, 1, 1, 1, 1, 10, 30, 0, 5, nullptr, nullptr);
    wn_tile(w, 0)->view_row = 5;  // out of range on purpose: the thumb ignores it
    wn_updatescroll(w, 0);
    EXPECT_EQ(wn_tile(w, 0)->vthumb, 0.0);
    EXPECT_EQ(wn_tile(w, 0)->hthumb, 0.0);
}

TEST_F(WindowTest, HorizontalThumbOverTwoSpareColumns) {
    // 80 - 78 leaves a range of 2, so columns 1, 2 and 3 give 0, 0.5 and 1. The bottom border is
    // row 1 + 5 + 1 = 7.
    const int16_t w = wn_createw(5, 80, 1, 1, 1, 1, 5, 78, 0, 5, nullptr, nullptr);
    wn_openw(w);
    for (int16_t col = 1; col <= 3; ++col) {
        wn_locatevs(w, 0, col, 1);
        wn_updatescroll(w, 0);
        EXPECT_DOUBLE_EQ(wn_tile(w, 0)->hthumb, (col - 1) / 2.0);
    }
    EXPECT_EQ(ch_at(78, 7), wn_thumb) << "thumb at x + 2 + (width - 3)";
    EXPECT_EQ(ch_at(79, 7), wn_arrow_right);
}

TEST_F(WindowTest, TogscrollOnTheActiveWindowDrawsOnlyTheScrollBars) {
    wn_default_scroll = 2;
    const int16_t w = wn_createw(40, 30, 5, 3, 1, 1, 10, 30, 0, 5, nullptr, nullptr);
    wn_openw(w);
    sentinel_everywhere();
    EXPECT_EQ(wn_togscroll(w, 0, 2), 0);
    EXPECT_EQ(rewritten_outside({36, 4, 36, 13}), 0);
    EXPECT_EQ(column_chars(36, 4, 13), std::string("\x1E\xB2") + repeat(7, 0xB0) + "\x1F");

    EXPECT_EQ(wn_togscroll(w, 0, 0), 0);
    EXPECT_EQ(wn_tile(w, 0)->scroll_tracks, 0);
    EXPECT_EQ(wn_tile(w, 0)->scroll_arrows, 2) << "the arrows stay";
    // Reopening redraws the frame, so the eight former track cells show the border character
    // again.
    wn_closew(w);
    wn_openw(w);
    EXPECT_EQ(column_chars(36, 4, 13), std::string("\x1E") + repeat(8, 0xBA) + "\x1F") << "no track any more";
}

TEST_F(WindowTest, UpdatescrollOnAnInactiveWindowRedrawsTheWholeWindow) {
    wn_default_scroll = 2;
    const int16_t w = wn_createw(40, 30, 5, 3, 1, 1, 10, 30, 0, 5, nullptr, nullptr);
    const int16_t other = framed(50, 1, 10, 3);
    wn_openw(w);
    wn_openw(other);
    const wn_rect r = wn_window_rect(w);
    sentinel_everywhere();
    // Set directly instead of through wn_locatevs, so that the redraw checked below comes from
    // wn_updatescroll alone. Row 31 is the last page, which puts the thumb on row 12.
    wn_tile(w, 0)->view_row = 31;
    EXPECT_EQ(wn_updatescroll(w, 0), 0);
    EXPECT_EQ(sentinels_inside(r), 0) << "frame and contents redrawn";
    EXPECT_EQ(rewritten_outside(r), 0);
    EXPECT_EQ(ch_at(36, 12), wn_thumb);
    EXPECT_EQ(attr_at(5, 3), 0x17) << "in the inactive colour";
}

}  // namespace
