// Cell copies, freeze and thaw, refreshing windows under others, the
// visibility tests and the hardware cursor's place.
#include "screen_fixture.h"
#include "window/device/headless.h"

namespace {

// Checks what reaches the screen when windows are refreshed, covered, frozen or closed. Several
// tests open their windows, then put sentinels on the screen and change one virtual screen, so
// that a cell without its sentinel shows where the library wrote; the sentinels must come after
// the opening, which draws too. The tests on cover depend on the order of opening, since the
// window opened last lies on top and is active. The cursor tests read the headless device, which
// counts from 0, while the screen helpers count from 1.
TEST_F(WindowTest, PutCellsRunsOnIntoTheNextRow) {
    const unsigned char cells[8] = {'a', 1, 'b', 2, 'c', 3, 'd', 4};
    // The 8 bytes are four pairs of character and attribute. From column 79 two pairs fit in row 3
    // and the other two land in columns 1 and 2 of row 4, so attribute 4 belongs to column 2.
    scr_put_cells(cells, v_state.screen_mem, 79, 3, 8);
    EXPECT_EQ(chars(3, 79, 80), "ab");
    EXPECT_EQ(chars(4, 1, 2), "cd");
    EXPECT_EQ(attr_at(2, 4), 4);
    unsigned char back[8] = {};
    scr_get_cells(v_state.screen_mem, 79, 3, back, 8);
    EXPECT_EQ(std::string(back, back + 8), std::string(cells, cells + 8));
}

TEST_F(WindowTest, ThawCopiesOnlyItsRectangleAndOnlyAtTheOutermostLevel) {
    scr_freeze();
    scr_freeze();
    EXPECT_EQ(scr_target, scr_offscreen);
    std::memset(scr_offscreen, 'z', 80 * 25 * 2);
    sentinel_everywhere();
    scr_thaw(1, 1, 80, 25);
    EXPECT_EQ(scr_freeze_count, 1);
    EXPECT_EQ(scr_target, scr_offscreen);
    // The rectangle {1, 1, 0, 0} is empty, its right and bottom edges lying before its left and
    // top, so no cell is exempt and the count covers the whole screen.
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0) << "an inner thaw copies nothing";
    scr_thaw(10, 5, 20, 7);
    EXPECT_EQ(scr_freeze_count, 0);
    EXPECT_EQ(scr_target, v_state.screen_mem);
    const wn_rect r{10, 5, 20, 7};
    EXPECT_EQ(rewritten_outside(r), 0);
    for (int row = 5; row <= 7; ++row) EXPECT_EQ(chars(row, 10, 20), repeat(11, 'z'));
    scr_thaw(1, 1, 80, 25);
    EXPECT_EQ(scr_freeze_count, 0) << "a thaw without a freeze leaves the count at 0";
}

TEST_F(WindowTest, DrawingAClosedWindowIsAQuietNothing) {
    const int16_t w = framed(5, 5, 10, 3);
    sentinel_everywhere();
    EXPECT_EQ(wn_draww(w), wn_nothing_to_do);
    EXPECT_EQ(wn_updatew(w), wn_nothing_to_do);
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0);
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(WindowTest, UpdatingAnUncoveredTileTouchesOnlyItsInterior) {
    const int16_t a = framed(1, 1, 30, 8), b = framed(40, 10, 30, 8);
    wn_openw(a);
    wn_openw(b);
    sentinel_everywhere();
    fill(a, 'x');  // a is not active, but nothing lies over it
    const wn_rect interior{2, 2, 31, 9};
    EXPECT_EQ(rewritten_outside(interior), 0) << "the frame is not rewritten";
    EXPECT_EQ(sentinels_inside(interior), 0);
    EXPECT_EQ(chars(5, 2, 31), repeat(30, 'x'));
}

TEST_F(WindowTest, WindowInsideAWindowAboveIsNotRedrawn) {
    const int16_t low = framed(10, 10, 10, 3), high = framed(5, 5, 40, 15), top = framed(60, 1, 10, 3);
    wn_openw(low);
    wn_openw(high);
    // The third window takes over as the active one, so that high covers low without being active:
    // wn_covered then answers 1, where cover by the active window answers 2.
    wn_openw(top);
    EXPECT_EQ(wn_covered(low), 1);
    sentinel_everywhere();
    fill(low, 'x');
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0);
    EXPECT_EQ(wn_tile(low, 0)->cells[0], 'x') << "the virtual screen still changes";
}

TEST_F(WindowTest, WindowInsideTheActiveOneIsNotRedrawn) {
    const int16_t low = framed(10, 10, 10, 3), active = framed(5, 5, 40, 15);
    wn_openw(low);
    wn_openw(active);
    EXPECT_EQ(wn_covered(low), 2);
    sentinel_everywhere();
    fill(low, 'x');
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0);
}

TEST_F(WindowTest, PartlyCoveredWindowIsRecomposedInItsRectangleOnly) {
    const int16_t low = framed(1, 1, 30, 10), active = framed(20, 5, 30, 10);
    fill(active, 'A');
    wn_openw(low);
    wn_openw(active);
    const wn_rect r = wn_window_rect(low);
    sentinel_outside(r);
    fill(low, 'x');
    EXPECT_EQ(rewritten_outside(r), 0);
    // low spans 1..32 x 1..12 and active 20..51 x 5..16, so (5, 5) belongs to low alone and (25,
    // 8) lies in the overlap.
    EXPECT_EQ(ch_at(5, 5), 'x');
    EXPECT_EQ(ch_at(25, 8), 'A') << "the active window still shows over it";
    EXPECT_EQ(ch_at(20, 5), 0xC9);
    EXPECT_EQ(attr_at(20, 5), 0x0F);
}

TEST_F(WindowTest, ClosedWindowChangesReachOnlyItsVirtualScreen) {
    const int16_t a = framed(5, 5, 10, 3);
    wn_openw(a);
    wn_closew(a);
    fill(a, 'x');
    for (int row = 5; row <= 9; ++row) EXPECT_EQ(chars(row, 5, 16), repeat(12, desk_ch));
    wn_openw(a);
    EXPECT_EQ(chars(6, 6, 15), repeat(10, 'x'));
}

// Windows for the visibility tests: a at the bottom, b over part of it, c on
// top and active, d apart from everything.
class VisibilityTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        a = framed(1, 1, 30, 10);   // 1..32 x 1..12
        b = framed(5, 3, 10, 4);    // 5..16 x 3..8, inside a
        d = framed(60, 15, 10, 4);  // apart
        c = framed(25, 8, 20, 6);   // 25..46 x 8..15, over a's corner
        // Opening order, not creation order, builds the stack: a, d, b, c from bottom to top.
        wn_openw(a);
        wn_openw(d);
        wn_openw(b);
        wn_openw(c);
    }
    int16_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(VisibilityTest, CoveredAndUnobscured) {
    EXPECT_EQ(wn_covered(c), 0) << "the active window";
    EXPECT_EQ(wn_unobscured(c), 1);
    EXPECT_EQ(wn_covered(a), 0) << "only partly covered";
    EXPECT_EQ(wn_unobscured(a), 0);
    EXPECT_EQ(wn_covered(b), 0);
    EXPECT_EQ(wn_unobscured(b), 1) << "nothing above b overlaps it";
    EXPECT_EQ(wn_unobscured(d), 1) << "b and c lie above d but apart";
    EXPECT_EQ(wn_tilecovered(a, 0), wn_covered(a));
    EXPECT_EQ(wn_tileunobscured(a, 0), wn_unobscured(a));

    // Opening an open window again brings it to the top and makes it active. b lies wholly inside
    // a, while c reaches column 46, past a's right edge at 32, and so is only overlapped.
    wn_openw(a);  // a now lies over b
    EXPECT_EQ(wn_covered(b), 2) << "inside the active window";
    EXPECT_EQ(wn_covered(c), 0);
    EXPECT_EQ(wn_unobscured(c), 0) << "a overlaps c";
}

TEST_F(VisibilityTest, InViewAndCellVisible) {
    const wn_tile_record &ta = *wn_tile(a, 0);
    ASSERT_EQ(ta.vs_cols, 30);
    EXPECT_EQ(vs_inview(a, 0, 1, 1), 1);
    EXPECT_EQ(vs_inview(a, 0, 30, 10), 1);
    EXPECT_EQ(vs_inview(a, 0, 31, 1), 0);
    EXPECT_EQ(vs_inview(a, 0, 1, 11), 0);
    EXPECT_EQ(vs_inview(a, 0, 0, 1), 0);
    // A framed window puts virtual cell (col, row) at screen (x + col, y + row) while the view
    // starts at (1, 1), so (5, 3) in a, whose corner is (1, 1), is screen (6, 4).
    EXPECT_EQ(vs_cellvisible(a, 0, 1, 1), 1);
    EXPECT_EQ(vs_cellvisible(a, 0, 5, 3), 0) << "screen (6, 4) is under b";
    EXPECT_EQ(vs_cellvisible(a, 0, 25, 8), 2) << "screen (26, 9) is under the active window";
    EXPECT_EQ(vs_cellvisible(a, 0, 40, 8), 0) << "not in view";
    EXPECT_EQ(vs_cellvisible(c, 0, 1, 1), 1);
}

TEST_F(WindowTest, HardwareCursorFollowsTheActiveWindowsTextCursor) {
    const int16_t w = wn_createw(50, 40, 10, 5, 1, 1, 10, 40, 0, 5, nullptr, nullptr);
    wn_openw(w);
    vs_locatecur(w, 0, 3, 4);
    int col, row;
    bool visible;
    headless_cursor(&col, &row, &visible);
    EXPECT_EQ(col, 10 + 3 - 1);  // 0-based: screen column 13
    EXPECT_EQ(row, 5 + 4 - 1);
    // With the view starting at row 3, cursor row 4 is the second row shown. With it starting at
    // row 20, further down, the cursor lies above the view.
    wn_locatevs(w, 0, 1, 3);
    headless_cursor(&col, &row, &visible);
    EXPECT_EQ(row, 5 + 2 - 1) << "the view moved down two rows";
    wn_locatevs(w, 0, 1, 20);
    headless_cursor(&col, &row, &visible);
    EXPECT_EQ(col, 80) << "parked off the screen";
    EXPECT_EQ(row, 25);
}

TEST_F(WindowTest, BorderlessWindowCursorCountsFromTheCorner) {
    const int16_t w = wn_createw(25, 80, 1, 7, 1, 1, 15, 80, 0, 0, nullptr, nullptr);
    wn_openw(w);
    vs_locatecur(w, 0, 1, 1);
    int col, row;
    bool visible;
    headless_cursor(&col, &row, &visible);
    // Without a frame, cell (1, 1) sits on the corner (1, 7) itself, not one step inside it, which
    // is (0, 6) counted from 0.
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 6);
}

TEST_F(WindowTest, RefreshGivesADisabledCursorNoShape) {
    const int16_t w = framed(5, 5, 10, 3);
    wn_openw(w);
    v_curoff();
    fill(w, 'x');
    int col, row;
    bool visible;
    headless_cursor(&col, &row, &visible);
    EXPECT_FALSE(visible);
    v_curon();
    fill(w, 'y');
    headless_cursor(&col, &row, &visible);
    EXPECT_TRUE(visible) << "the refresh gives an enabled cursor its shape back";
}

}  // namespace
