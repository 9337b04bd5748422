// Text in another character set made CP437: the code page tables, the
// closest forms of characters CP437 lacks, the guess between UTF-8 and
// CP437, and the characters with no form, each told with its line.
#include <gtest/gtest.h>

#include "charset/code_pages.h"
#include "charset/cp437.h"
#include "charset/cp437_closest.h"
#include "charset/text_charset.h"

#include <string>
#include <vector>

namespace {

// The same byte must follow its page: 0x80 is Ç in cp850 but the Cyrillic А in cp866. Latin-1
// gives the byte's own number, so 0x85 becomes the control character U+0085.
TEST(CodePages, SpotChecksOfTheTables) {
    struct case_t {
        code_page page;
        unsigned char byte;
        char32_t unicode;
    } cases[] = {
        {code_page::cp850, 'A', U'A'},       {code_page::cp850, 0x80, U'Ç'},   {code_page::cp850, 0x9B, U'ø'},
        {code_page::cp850, 0x9E, U'×'},      {code_page::cp850, 0xB7, U'À'},   {code_page::cp850, 0xC9, U'╔'},
        {code_page::cp850, 0xD5, U'ı'},      {code_page::cp850, 0xE7, U'þ'},   {code_page::cp850, 0xF2, U'‗'},
        {code_page::cp850, 0xFF, U'\u00A0'}, {code_page::cp866, 0x80, U'А'},   {code_page::cp866, 0x9F, U'Я'},
        {code_page::cp866, 0xA0, U'а'},      {code_page::cp866, 0xAF, U'п'},   {code_page::cp866, 0xB3, U'│'},
        {code_page::cp866, 0xCD, U'═'},      {code_page::cp866, 0xDF, U'▀'},   {code_page::cp866, 0xE0, U'р'},
        {code_page::cp866, 0xEF, U'я'},      {code_page::cp866, 0xF0, U'Ё'},   {code_page::cp866, 0xF1, U'ё'},
        {code_page::cp866, 0xFC, U'№'},      {code_page::latin1, 0xE9, U'é'},  {code_page::latin1, 0xD7, U'×'},
        {code_page::latin1, 0x85, U'\u0085'}, {code_page::latin1, 0x7E, U'~'},
    };
    for (const case_t &c : cases)
        EXPECT_EQ(code_page_to_unicode(c.page, c.byte), c.unicode)
            << static_cast<int>(c.page) << " " << std::hex << int(c.byte);
}

TEST(CodePages, Cp866BoxDrawingIsCp437s) {
    // These 48 bytes hold the shades, frames and blocks. Because both pages agree on them, a CP866
    // text keeps its drawings byte for byte, as the CP866 row of the conversion test below
    // expects.
    for (int c = 0xB0; c <= 0xDF; ++c)
        EXPECT_EQ(code_page_to_unicode(code_page::cp866, static_cast<unsigned char>(c)),
                  cp437_to_unicode(static_cast<unsigned char>(c)))
            << std::hex << c;
}

// A form is a string because it may be longer than one byte: … becomes three dots and © becomes
// (C). An empty string means there is no form. ☺ is among those although the table has it at 0x01,
// since a byte in a control slot is not given out.
TEST(Cp437Form, OwnBytesThenClosestFormsThenNone) {
    struct case_t {
        char32_t u;
        std::string form;
    } cases[] = {
        {U'A', "A"},        {U'é', "\x82"},   {U'Ä', "\x8e"},   {U'ß', "\xe1"},   {U'╔', "\xc9"},
        {U'×', "x"},        {U'À', "A"},      {U'Ø', "O"},      {U'ø', "o"},      {U'ã', "a"},
        {U'Ł', "L"},        {U'ő', "o"},      {U'Š', "S"},      {U'ž', "z"},      {U'ı', "i"},
        {U'‘', "'"},        {U'’', "'"},      {U'“', "\""},     {U'”', "\""},     {U'„', "\""},
        {U'–', "-"},        {U'—', "-"},      {U'…', "..."},    {U'©', "(C)"},    {U'™', "TM"},
        {U'•', "\xf9"},     {U'€', ""},       {U'Я', ""},       {U'😀', ""},      {U'☺', ""},
        {U'\u0085', ""},
    };
    for (const case_t &c : cases) EXPECT_EQ(cp437_form(c.u), c.form) << std::hex << static_cast<unsigned>(c.u);
}

TEST(TextCharset, NamesOfTheOption) {
    struct case_t {
        const char *name;
        std::optional<text_charset> set;
    } cases[] = {
        {"auto", text_charset::auto_detect}, {"cp437", text_charset::cp437}, {"CP437", text_charset::cp437},
        {"utf-8", text_charset::utf8},       {"UTF8", text_charset::utf8},   {"cp850", text_charset::cp850},
        {"cp866", text_charset::cp866},      {"latin1", text_charset::latin1}, {"koi8-r", std::nullopt},
        {"", std::nullopt},
    };
    // Case does not matter, and utf-8 and UTF8 name the same set. An unknown name and an empty one
    // both give nullopt, not a default set.
    for (const case_t &c : cases) EXPECT_EQ(charset_named(c.name), c.set) << c.name;
}

// Plain ASCII counts as not UTF-8, which changes nothing in the result, since ASCII bytes come out
// the same in both readings. One bad sequence makes the whole text CP437, as in the row where a
// valid é is followed by 0xFF.
TEST(TextCharset, AutoReadsValidUtf8WithNonAsciiAsUtf8ElseCp437) {
    struct case_t {
        const char *what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"plain ASCII", "Just text\r\n", false},
        {"UTF-8 accents", "Caf\xc3\xa9\r\n", true},
        {"UTF-8 box", "\xe2\x95\x94\xe2\x95\x90\r\n", true},
        {"CP437 accents", "Caf\x82\r\n", false},
        {"CP437 bytes that look like a lead", "\xc3\x28", false},
        {"UTF-8 then a stray byte", "Caf\xc3\xa9 \xff", false},
        {"overlong", "\xc0\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"cut short", "ok \xe2\x95", false},
    };
    // The malformed rows each break another rule of UTF-8: 0xC3 needs a following byte from 0x80
    // to 0xBF and gets 0x28; C0 AF spells a slash in two bytes; ED A0 80 would be the surrogate
    // U+D800; E2 95 lacks its third byte.
    for (const case_t &c : cases) {
        EXPECT_EQ(reads_as_utf8(c.bytes), c.utf8) << c.what;
        // The guess is also checked by its effect: the automatic conversion must equal the one
        // where the expected set is named outright.
        const cp437_text auto_text = to_cp437(c.bytes, text_charset::auto_detect);
        EXPECT_EQ(auto_text.text, to_cp437(c.bytes, c.utf8 ? text_charset::utf8 : text_charset::cp437).text) << c.what;
    }
}

TEST(TextCharset, ConversionsToCp437WithTheCharactersThatHaveNoForm) {
    struct case_t {
        const char *what;
        text_charset set;
        std::string bytes, cp437;
        std::vector<unconverted_char> unconverted;
    } cases[] = {
        {"CP437 is kept byte for byte", text_charset::cp437, "A\x82\xc9\x01\r\n", "A\x82\xc9\x01\r\n", {}},
        {"UTF-8 with forms", text_charset::utf8, "Caf\xc3\xa9 2\xc3\x97" "3 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x94 ok",
         "Caf\x82 2x3 \"q\" - ok", {}},
        {"UTF-8 box drawing", text_charset::utf8, "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xc9\xcd\xbb", {}},
        {"UTF-8 without forms, by line", text_charset::utf8, "one\n\xe2\x82\xac 5\ntwo \xf0\x9f\x98\x80\n",
         "one\n? 5\ntwo ?\n", {{U'€', 2}, {U'😀', 3}}},
        {"UTF-8 keeps bytes that are no UTF-8", text_charset::utf8, "bad \xc3\x28 \xff", "bad \xc3( \xff", {}},
        {"CP850", text_charset::cp850, "\x9e \xb7\xe3 \x9b \xc9\xcd", "x AO o \xc9\xcd", {}},
        {"CP866 Cyrillic has no form, its boxes do", text_charset::cp866, "\xc9\xcd \x8f\xe0\r\n",
         "\xc9\xcd ??\r\n", {{U'П', 1}, {U'р', 1}}},
        {"Latin-1", text_charset::latin1, "na\xefve \xd7 \xe9t\xe9\n\x85", "na\x8bve x \x82t\x82\n?",
         {{U'\u0085', 2}}},
    };
    for (const case_t &c : cases) {
        const cp437_text t = to_cp437(c.bytes, c.set);
        EXPECT_EQ(t.text, c.cp437) << c.what;
        // Bytes that are no UTF-8 pass into the text as they are and leave no entry, unlike valid
        // characters without a form.
        EXPECT_EQ(t.unconverted, c.unconverted) << c.what;
    }
}

TEST(TextCharset, DistinctCharactersAndTheirLabels) {
    const std::vector<unconverted_char> chars{{U'€', 1}, {U'Я', 1}, {U'€', 4}};
    EXPECT_EQ(distinct_chars(chars), (std::vector<char32_t>{U'€', U'Я'}));
    EXPECT_EQ(char_label(U'€'), "U+20AC \xe2\x82\xac");
    // The number has four hex digits up to U+FFFF and grows beyond it; after a space the character
    // follows as UTF-8 bytes.
    EXPECT_EQ(char_label(U'😀'), "U+1F600 \xf0\x9f\x98\x80");
    EXPECT_EQ(char_label(U'\u0085'), "U+0085");  // a control acts on a terminal: only its number
    EXPECT_EQ(char_label(U'\x1b'), "U+001B");
}

}  // namespace
