// The stacking order, the active window, and what opening, closing and
// deleting rewrite on the screen.
#include <vector>

#include "screen_fixture.h"

namespace {

// The stacking order from the bottom, checking the links both ways.
std::vector<int> stack_order() {
    // The walk goes up through next, while below holds the window visited just before, so the
    // bottom window must have wn_no_window as its prev and each later one the index under it.
    std::vector<int> order;
    uint16_t below = wn_no_window;
    for (uint16_t w = wn_bottom; w != wn_no_window; w = wn_table[w]->next) {
        EXPECT_EQ(wn_table[w]->prev, below) << "window " << w;
        EXPECT_EQ(wn_table[w]->closed, 0) << "window " << w << " in the order but closed";
        order.push_back(w);
        below = w;
        // Links that form a ring would keep the loop running for ever, so the walk gives up at 257
        // entries.
        if (order.size() > 256) break;
    }
    // With no window open the loop never runs and below is still wn_no_window, so wn_top has to be
    // empty as well.
    EXPECT_EQ(wn_top, below);
    return order;
}

// The smallest rectangle that holds both, including corners that belong to neither: (10,5)-(41,16)
// and (20,8)-(51,19) give (10,5)-(51,19).
wn_rect rect_union(const wn_rect &a, const wn_rect &b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Cells outside both rectangles that no longer hold the sentinel.
int rewritten_outside_both(const wn_rect &a, const wn_rect &b) {
    // Stricter than rewritten_outside on a rect_union, because a changed cell in the gap between
    // two distant rectangles is counted here.
    int n = 0;
    for (int row = 1; row <= v_max_rows; ++row)
        for (int col = 1; col <= v_max_cols; ++col)
            if (!in_rect(a, col, row) && !in_rect(b, col, row) &&
                (ch_at(col, row) != sentinel_ch || attr_at(col, row) != sentinel_attr))
                ++n;
    return n;
}

// All steps act on the same four windows without a reset, so every expected order builds on the
// steps before it. A new step in the middle changes what the later ones must expect.
TEST_F(WindowTest, StackingOrderFollowsOpenCloseAndDelete) {
    const int16_t a = framed(2, 2, 10, 3), b = framed(6, 4, 10, 3), c = framed(10, 6, 10, 3),
                  d = framed(30, 10, 5, 2);
    struct step {
        char op;  // o open, c close, d delete
        int16_t w;
        // Open windows from bottom to top, in the form stack_order returns them.
        std::vector<int> order;
    };
    // Opening a window that is already open moves it to the top: {a, b, c} becomes {b, c, a} after
    // 'o' a. Closing a closed window and deleting d, which was never opened, both return 0 and
    // leave the order as it was.
    const step steps[] = {
        {'o', a, {a}},       {'o', b, {a, b}},    {'o', c, {a, b, c}}, {'o', c, {a, b, c}},
        {'o', a, {b, c, a}}, {'o', b, {c, a, b}}, {'c', a, {c, b}},    {'c', a, {c, b}},
        {'o', a, {c, b, a}}, {'d', c, {b, a}},    {'d', d, {b, a}},    {'c', a, {b}},
        {'c', b, {}},        {'o', a, {a}},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(std::string(1, s.op) + " " + std::to_string(s.w));
        const int16_t r = s.op == 'o' ? wn_openw(s.w) : s.op == 'c' ? wn_closew(s.w) : wn_delw(s.w);
        ASSERT_EQ(r, 0);
        EXPECT_EQ(stack_order(), s.order);
        // The empty order is handled apart because back() needs at least one element.
        if (s.order.empty()) {
            EXPECT_EQ(wn_active, wn_no_window);
            EXPECT_EQ(wn_bottom, wn_no_window);
        } else {
            EXPECT_EQ(wn_active, s.order.back()) << "the top window is the active one";
            for (int w : s.order)
                EXPECT_EQ(wn_table[w]->border_attr,
                          w == s.order.back() ? wn_border_attr_active : wn_border_attr_inactive)
                    << "window " << w;
        }
    }
}

// The rectangle {1, 1, 0, 0} has its right edge left of its left edge and so contains no cell; the
// count therefore covers the whole screen, and a single redrawn cell fails the test.
TEST_F(WindowTest, OpeningTheActiveWindowDrawsNothing) {
    const int16_t w = framed(5, 5, 10, 4);
    wn_openw(w);
    sentinel_everywhere();
    EXPECT_EQ(wn_openw(w), 0);
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0);
}

TEST_F(WindowTest, OpeningAClosedWindowDrawsOnlyItsRectangleAndTheOldFrame) {
    const int16_t a = framed(1, 1, 20, 5), b = framed(40, 10, 20, 5);
    wn_openw(a);
    sentinel_everywhere();
    wn_openw(b);
    // a spans (1,1)-(22,7) and b (40,10)-(61,16), the frame adding two to the width and the
    // height. Both may change: b is drawn, a only has its frame recoloured.
    const wn_rect ra = wn_window_rect(a), rb = wn_window_rect(b);
    EXPECT_EQ(rewritten_outside_both(ra, rb), 0);
    EXPECT_EQ(sentinels_inside(rb), 0);
    EXPECT_EQ(attr_at(1, 1), 0x17) << "the old active window's frame turns inactive";
    EXPECT_EQ(attr_at(40, 10), 0x0F);
}

// With their frames a spans (5,5)-(26,12) and b (15,8)-(36,15), so they overlap in (15,8)-(26,12).
// The cell (16,9) is inside both windows and tells which one is on top.
TEST_F(WindowTest, RaisingALowerWindowRewritesOnlyItsRectangle) {
    // a lies under b; c is apart and must not be touched.
    const int16_t c = framed(60, 18, 10, 3), a = framed(5, 5, 20, 6), b = framed(15, 8, 20, 6);
    fill(a, 'a');
    fill(b, 'b');
    fill(c, 'c');
    wn_openw(c);
    wn_openw(a);
    wn_openw(b);
    EXPECT_EQ(ch_at(16, 9), 'b');
    const wn_rect ra = wn_window_rect(a), rb = wn_window_rect(b);
    // The sentinel also replaces the part of b that sticks out from a, so the 'b' expected at
    // (30,12) can only come from a new drawing of b.
    sentinel_outside(ra);
    ASSERT_EQ(wn_openw(a), 0);
    // b is drawn again for its frame colour, everything else stays.
    EXPECT_EQ(rewritten_outside_both(ra, rb), 0);
    EXPECT_EQ(ch_at(16, 9), 'a') << "a now lies over b";
    EXPECT_EQ(ch_at(30, 12), 'b') << "b still shows outside a";
    EXPECT_EQ(attr_at(15 + 21, 8), 0x17) << "b's frame is inactive";
    EXPECT_EQ(attr_at(5, 5), 0x0F) << "a's frame is active";
    EXPECT_EQ(ch_at(60, 18), sentinel_ch) << "c was not rewritten";
}

// The cell (35,12) lies right of a, which ends at column 32, but inside both b and c, so it shows
// c, then b, then c again. The cell (45,17) belongs to c alone.
TEST_F(WindowTest, ClosingTheActiveOfThreeActivatesTheMiddleOne) {
    const int16_t a = framed(1, 1, 30, 10), b = framed(10, 5, 30, 10), c = framed(20, 8, 30, 10);
    fill(a, 'a');
    fill(b, 'b');
    fill(c, 'c');
    wn_openw(a);
    wn_openw(b);
    wn_openw(c);
    const wn_rect changed = rect_union(wn_window_rect(c), wn_window_rect(b));
    sentinel_outside(changed);
    ASSERT_EQ(wn_closew(c), 0);
    EXPECT_EQ(rewritten_outside(changed), 0);
    EXPECT_EQ(wn_active, b);
    EXPECT_EQ(attr_at(10, 5), 0x0F) << "b's frame takes the active colour";
    EXPECT_EQ(ch_at(35, 12), 'b') << "what lay under c shows";
    EXPECT_EQ(ch_at(45, 17), desk_ch) << "the desktop where no window lies";
    EXPECT_EQ(wn_window(c)->closed, 1);
    // The cells are read from the tile's own memory and not from the screen, where c no longer
    // shows.
    EXPECT_EQ(wn_tile(c, 0)->cells[0], 'c') << "the window keeps its contents";

    ASSERT_EQ(wn_openw(c), 0);
    EXPECT_EQ(ch_at(35, 12), 'c') << "reopened with its contents";
}

TEST_F(WindowTest, ClosingALowerWindowRewritesOnlyItsRectangle) {
    const int16_t a = framed(1, 1, 30, 10), b = framed(10, 5, 30, 10);
    fill(a, 'a');
    wn_openw(a);
    wn_openw(b);
    // a spans (1,1)-(32,12) and b's top left corner (10,5) lies within it, so restoring the
    // desktop under a must not leave that corner wiped out.
    const wn_rect ra = wn_window_rect(a);
    sentinel_outside(ra);
    ASSERT_EQ(wn_closew(a), 0);
    EXPECT_EQ(rewritten_outside(ra), 0);
    EXPECT_EQ(wn_active, b);
    EXPECT_EQ(ch_at(2, 2), desk_ch);
    EXPECT_EQ(ch_at(10, 5), 0xC9) << "b's corner shows over the uncovered desktop";
}

TEST_F(WindowTest, ClosingTheOnlyWindowShowsTheDesktop) {
    const int16_t w = framed(10, 10, 20, 5);
    wn_openw(w);
    EXPECT_EQ(ch_at(10, 10), 0xC9);
    ASSERT_EQ(wn_closew(w), 0);
    // An interior of 20 x 5 with its frame takes 22 columns, 10 to 31, and 7 rows, 10 to 16.
    for (int row = 10; row <= 16; ++row) EXPECT_EQ(chars(row, 10, 31), repeat(22, desk_ch));
    EXPECT_EQ(wn_active, wn_no_window);
    EXPECT_EQ(wn_top, wn_no_window);
    sentinel_everywhere();
    EXPECT_EQ(wn_closew(w), 0);
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0) << "closing a closed window does nothing";
}

// b was never opened, so it has no cells on the screen to restore and no place in the order; only
// its record goes, after which wn_window returns null for its index.
TEST_F(WindowTest, DeletingAClosedWindowLeavesTheScreen) {
    const int16_t a = framed(10, 10, 20, 5), b = framed(1, 1, 5, 2);
    wn_openw(a);
    sentinel_everywhere();
    ASSERT_EQ(wn_delw(b), 0);
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0);
    EXPECT_EQ(wn_window(b), nullptr);
    EXPECT_EQ(stack_order(), std::vector<int>{a});
}

TEST_F(WindowTest, HidingTheActiveWindowActivatesTheOneBelowAndKeepsItOpen) {
    const int16_t a = framed(1, 1, 20, 5), b = framed(30, 10, 20, 5);
    wn_openw(a);
    wn_openw(b);
    const wn_rect changed = rect_union(wn_window_rect(a), wn_window_rect(b));
    sentinel_outside(changed);
    ASSERT_EQ(wn_hidew(b), 0);
    EXPECT_EQ(rewritten_outside(changed), 0);
    EXPECT_EQ(wn_active, a);
    // Hiding leaves the record reachable with closed at 1, just as wn_closew does, and hands the
    // active frame colour to a.
    EXPECT_EQ(wn_window(b)->closed, 1);
    EXPECT_EQ(attr_at(1, 1), 0x0F);
    EXPECT_EQ(ch_at(30, 10), desk_ch);
}

}  // namespace
