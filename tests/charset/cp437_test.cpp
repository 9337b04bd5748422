// The CP437 table: the Unicode of each byte, the byte of a typed character,
// and the ASCII stand-ins.
#include <gtest/gtest.h>

#include "charset/cp437.h"

namespace {

// Control bytes are expected as the glyphs they show, not as control characters: 0x0D is ♪ and
// 0x01 is ☺. 0x00 and 0x20 both give a space, so going from byte to character loses information
// for the low bytes.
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
    for (const case_t &c : cases)
        EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode) << std::hex << int(c.byte);
}

TEST(Cp437, EveryUpperByteRoundTripsThroughUnicode) {
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end. Two upper bytes sharing a character would fail here, as one of them would come
    // back as the other.
    for (int c = 0x80; c <= 0xFF; ++c) EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(c))), c);
    for (int c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(unicode_to_cp437(static_cast<char32_t>(c)), c);
}

// The table gives ♪ for byte 0x0D, yet the way back is refused with -1, a value outside the byte
// range 0 to 255.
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
    // Runs over all 256 bytes, so that those without a row above still cannot yield a control
    // character or a byte above 0x7E.
    for (int c = 0; c < 256; ++c) {
        const char a = cp437_to_ascii(static_cast<unsigned char>(c));
        EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << std::hex << c;
    }
}

}  // namespace
