// The character set and colours on the terminal.
#include <gtest/gtest.h>

#include "window/device/cp437.h"
#include "window/device/term_style.h"

namespace {

// Spot checks from each region of the table rather than a full copy of it. The low slots count
// too: 0x01 to 0x1F decode to the glyphs the screen shows, not to control codes, while 0x00
// decodes to a blank like 0x20.
TEST(Cp437, SpotChecksOfTheTable) {
    struct case_t {
        unsigned char byte;
        char32_t unicode;
    } cases[] = {
        {0x00, U' '},    {0x20, U' '},    {'A', U'A'},     {'~', U'~'},     {0x7F, U'\u2302'},
        {0xC9, U'╔'},    {0xBB, U'╗'},    {0xBC, U'╝'},    {0xC8, U'╚'},    {0xCD, U'═'},
        {0xBA, U'║'},    {0xDA, U'┌'},    {0xC4, U'─'},    {0xB3, U'│'},    {0xC5, U'┼'},
        {0xCC, U'╠'},    {0xB9, U'╣'},    {0xC7, U'╟'},    {0xB6, U'╢'},    {0xD6, U'╓'},
        {0xB0, U'░'},    {0xB1, U'▒'},    {0xB2, U'▓'},    {0xDB, U'█'},    {0xDF, U'▀'},
        {0x1E, U'▲'},    {0x1F, U'▼'},    {0x10, U'►'},    {0x11, U'◄'},    {0x18, U'↑'},
        {0xAF, U'»'},    {0xAE, U'«'},    {0x82, U'é'},    {0x81, U'ü'},    {0x9C, U'£'},
        {0xE1, U'ß'},    {0xE3, U'π'},    {0xF8, U'°'},    {0xFE, U'■'},    {0xFF, U'\u00A0'},
        {0x01, U'☺'},    {0x0D, U'♪'},    {0x15, U'§'},
    };
    // The cast to int makes a failure print the byte as a hex number; streamed as an unsigned char
    // it would come out as a raw character.
    for (const case_t &c : cases)
        EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode) << std::hex << int(c.byte);
}

TEST(Cp437, EveryUpperByteRoundTripsThroughUnicode) {
    // A round trip gives back the same byte only if no two upper bytes share a code point, so a
    // duplicated entry in the upper half fails here for at least one of the two.
    for (int c = 0x80; c <= 0xFF; ++c) EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(c))), c);
    // This range stops at 0x7E because 0x7F is not its own code point: the byte decodes to U+2302,
    // and code point 0x7F has no byte at all.
    for (int c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(unicode_to_cp437(static_cast<char32_t>(c)), c);
}

// The reverse mapping is deliberately narrower than the forward one. Byte 0x0D decodes to a note
// glyph, yet that glyph encodes to -1, because a terminal sent 0x0D would act on it instead of
// drawing it. The result has to be wider than a byte so that -1 stays distinct from 0xFF.
TEST(Cp437, CharactersWithoutAByteOrInControlSlots) {
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
    EXPECT_EQ(unicode_to_cp437(U'♪'), -1);  // would be a carriage return
    EXPECT_EQ(unicode_to_cp437(U'◘'), -1);  // would be a backspace
    EXPECT_EQ(unicode_to_cp437(0x0D), -1);
    EXPECT_EQ(unicode_to_cp437(0x7F), -1);
}

TEST(Cp437, AsciiStandIns) {
    struct case_t {
        unsigned char byte;
        char ascii;
    } cases[] = {
        {'A', 'A'},  {0x00, ' '},  {0xC9, '+'}, {0xBB, '+'}, {0xCD, '='}, {0xC4, '-'}, {0xBA, '|'},
        {0xB3, '|'}, {0xC5, '+'},  {0xB0, '.'}, {0xB1, ':'}, {0xB2, '#'}, {0xDB, '#'}, {0x1E, '^'},
        {0x1F, 'v'}, {0x10, '>'},  {0x11, '<'}, {0xAF, '>'}, {0xAE, '<'}, {0x82, 'e'}, {0x8E, 'A'},
    };
    for (const case_t &c : cases) EXPECT_EQ(cp437_to_ascii(c.byte), c.ascii) << std::hex << int(c.byte);
    for (int c = 0; c < 256; ++c) {
        const char a = cp437_to_ascii(static_cast<unsigned char>(c));
        EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << std::hex << c;
    }
}

TEST(TermStyle, PcColoursInTerminalOrder) {
    // The two orders differ by exchanging bit 0 and bit 2, blue and red; green in bit 1 and
    // brightness in bit 3 stay put. For example 6 (0110) becomes 3 (0011), and 14 (1110) becomes
    // 11 (1011).
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(pc_to_terminal_colour(pc), expected[pc]) << pc;
}

// The low four bits of an attribute are the foreground, the high four the background. With sixteen
// colours 0x1E splits into 14 and 1, which map to 11 and 4. With eight, foreground 14 loses its
// brightness bit, giving 6 and then 3, and bold carries the brightness instead. In mono both
// colours are -1, any nonzero background turns on reverse, and a bright foreground turns on bold.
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
        SCOPED_TRACE(testing::Message() << std::hex << int(c.attr) << " depth " << int(c.depth));
        EXPECT_EQ(s.fg, c.fg);
        EXPECT_EQ(s.bg, c.bg);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_EQ(s.reverse, c.reverse);
    }
}

// With n * n combinations, all in range and none repeated, every pair number is used exactly once:
// 64 with eight colours, 256 with sixteen.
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
                // The range checks are ASSERTs because p indexes the vector below; going on with a
                // bad value would read outside it.
                ASSERT_GE(p, 0);
                ASSERT_LT(p, n * n);
                EXPECT_FALSE(used[static_cast<size_t>(p)]) << fg << "/" << bg;
                used[static_cast<size_t>(p)] = true;
            }
        // Attribute 0x07, light grey on black, must land on pair 0. That shifts the numbering,
        // since foreground 7 on background 0 would not be first in a plain row-by-row count.
        EXPECT_EQ(colour_pair_for(style_for_attr(0x07, depth), depth), 0);
    }
    // Mono has no colours to pair, so even a coloured attribute gives pair 0 and only bold and
    // reverse tell cells apart.
    EXPECT_EQ(colour_pair_for(style_for_attr(0x1E, colour_depth::mono), colour_depth::mono), 0);
}

}  // namespace
