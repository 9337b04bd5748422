// The colours on the terminal.
#include <gtest/gtest.h>

#include "window/device/term_style.h"

namespace {

// Follows a PC text attribute to the terminal: colours are renumbered, style_for_attr() splits the
// byte into a style for the colour depth, and colour_pair_for() numbers that style's pair. The
// renumbering swaps bits 0 and 2 and keeps the brightness bit, so 1 becomes 4 and 14 becomes 11.
TEST(TermStyle, PcColoursInTerminalOrder) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(pc_to_terminal_colour(pc), expected[pc]) << pc;
}

// The low four bits are the foreground, the high four the background. With eight colours a bright
// foreground turns into bold: 0x1E has foreground 14, which gives 3 and bold. Mono has no colours
// (-1), so any background other than 0 shows as reverse, even the 8 of 0x80.
TEST(TermStyle, AttributesOnEachDepth) {
    struct case_t {
        uint8_t attr;
        colour_depth depth;
        int fg, bg;
        bool bold, reverse;
    } cases[] = {
        {0x1E, colour_depth::sixteen, 11, 4, false, false},  // yellow on blue
        {0x07, colour_depth::sixteen, 7, 0, false, false},
        {0xC9, colour_depth::sixteen, 12, 9, false, false},  // bright background
        {0x4F, colour_depth::sixteen, 15, 1, false, false},
        {0x1E, colour_depth::eight, 3, 4, true, false},
        {0xC9, colour_depth::eight, 4, 1, true, false},      // background loses brightness
        {0x30, colour_depth::eight, 0, 6, false, false},
        {0x07, colour_depth::mono, -1, -1, false, false},
        {0x0F, colour_depth::mono, -1, -1, true, false},
        {0x70, colour_depth::mono, -1, -1, false, true},
        {0x1E, colour_depth::mono, -1, -1, true, true},
        {0x80, colour_depth::mono, -1, -1, false, true},
    };
    for (const case_t &c : cases) {
        const cell_style s = style_for_attr(c.attr, c.depth);
        // Without the cast the attribute would print as a character, not as a number.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.attr) << " depth " << int(c.depth));
        EXPECT_EQ(s.fg, c.fg);
        EXPECT_EQ(s.bg, c.bg);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_EQ(s.reverse, c.reverse);
    }
}

TEST(TermStyle, PairsAreDistinctAndDefaultIsPairZero) {
    for (colour_depth depth : {colour_depth::eight, colour_depth::sixteen}) {
        const int n = depth == colour_depth::sixteen ? 16 : 8;
        std::vector<bool> used(static_cast<size_t>(n * n), false);
        for (int fg = 0; fg < n; ++fg)
            for (int bg = 0; bg < n; ++bg) {
                cell_style s;
                s.fg = fg;
                s.bg = bg;
                const int p = colour_pair_for(s, depth);
                // The range checks must stop the test, since p indexes the vector below. With n *
                // n pairs in that range and none repeated, each number is used exactly once.
                ASSERT_GE(p, 0);
                ASSERT_LT(p, n * n);
                EXPECT_FALSE(used[static_cast<size_t>(p)]) << fg << "/" << bg;
                used[static_cast<size_t>(p)] = true;
            }
        // 0x07 is foreground 7 on background 0, so pair 0 is not simply the pair of colours 0 and
        // 0.
        EXPECT_EQ(colour_pair_for(style_for_attr(0x07, depth), depth), 0);
    }
    EXPECT_EQ(colour_pair_for(style_for_attr(0x1E, colour_depth::mono), colour_depth::mono), 0);
}

}  // namespace
