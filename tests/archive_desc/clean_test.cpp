// Cleaning a description file's bytes into lines, as a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/archive_desc/desc_clean.h"

namespace {

using lines = std::vector<std::string>;

// A SAUCE record of 128 bytes announcing `comments` comment lines; its
// binary fields hold bytes that cleaning would otherwise keep or act on.
std::string sauce(unsigned char comments) {
    // The text comes to 7 + 22 + 13 = 42 bytes, and the resize below fills the record up to 128.
    std::string r = "SAUCE00" + std::string("Title of the art piece", 22) + std::string(13, ' ');
    // The filler is a printable letter, so a record that is not recognised shows up as extra text
    // in the result.
    r.resize(128, '\x41');
    // A Ctrl-Z and a line end inside the record: taken as text, they would cut it or split it into
    // lines.
    r[90] = '\x1A';
    r[95] = '\r';
    r[96] = '\n';
    r[104] = static_cast<char>(comments);
    return r;
}

// A block of one comment line, 5 + 64 = 69 bytes, which goes directly before the record that
// announces it.
std::string comment_block(const std::string &text) {
    std::string line = text;
    line.resize(64, ' ');
    return "COMNT" + line;
}

struct clean_case {
    const char *name;
    // A std::string and not a C string, so that a case can hold a NUL byte by giving its length.
    std::string raw;
    lines expected;
};

class Clean : public ::testing::TestWithParam<clean_case> {};

TEST_P(Clean, GivesTheExpectedLines) { EXPECT_EQ(clean_desc_text(GetParam().raw), GetParam().expected); }

// Some literals are split after a hex escape, because a following letter such as the c after \x07
// would be read as another hex digit. CR, LF and CR LF each end one line, so "a\r\r\nb" gives a, a
// blank line and b. Tab stops are 8 columns apart: "a\tb" gets 7 blanks, and "ab\tc" after a
// colour sequence gets 6, since the sequence takes no column. A frame loses its rules and its bars
// with one blank beside each, so two blanks after a bar leave one.
const clean_case cases[] = {
    {"empty", "", {}},
    {"ctrl_z_cuts", std::string("Title\r\nmore\x1A" "after Ctrl-Z\r\nand more", 35), {"Title", "more"}},
    {"ctrl_z_first", std::string("\x1AHidden", 7), {}},
    {"sauce_dropped", "Art\r\n" + sauce(0), {"Art"}},
    {"sauce_after_ctrl_z", "Art\r\n\x1A" + sauce(0), {"Art"}},
    {"sauce_with_comments", "Art\r\n" + comment_block("by someone") + sauce(1), {"Art"}},
    {"sauce_comment_count_without_block", "Art line that is long enough\r\n" + sauce(3),
     {"Art line that is long enough"}},
    {"sauce_word_in_text", "SAUCE00 is in the text\r\n", {"SAUCE00 is in the text"}},
    {"ansi_colours", "\x1b[1;33mYellow\x1b[0m text\x1b[K\r\n", {"Yellow text"}},
    {"ansi_cursor_and_private", "\x1b[2J\x1b[?25lA\x1b" "7B\x1b(BC", {"ABC"}},
    {"ansi_broken_sequence", "\x1b[12\x01X", {"X"}},
    {"ansi_lone_esc_at_end", "Z\x1b", {"Z"}},
    {"line_ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"line_ends_blank_lines", "a\r\r\nb\n\rc\n\nd\r\n", {"a", "", "b", "", "c", "", "d"}},
    {"last_line_without_end", "a\r\nlast", {"a", "last"}},
    {"tabs_to_next_stop", "a\tb\r\n\tx\r\nabcdefgh\ty", {"a       b", "        x", "abcdefgh        y"}},
    {"tab_after_ansi_counts_visible_columns", "\x1b[31mab\tc", {"ab      c"}},
    {"controls_dropped", std::string("a\0b\x07" "c\x7f" "d\x08" "e\x1f" "f", 11), {"abcdef"}},
    {"cp437_kept", "\x80\xB0\xDB\xFF caf\x82 \xC9\xCD\xBB", {"\x80\xB0\xDB\xFF caf\x82 \xC9\xCD\xBB"}},
    {"trailing_blanks_removed_leading_kept", "  x   \r\n     \r\n", {"  x", ""}},
    // Frames around the text.
    {"frame_cp437_single", "\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 Tool v1 \xB3\r\n\xB3  by me   \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\n",
     {"Tool v1", " by me"}},
    {"frame_cp437_double_with_separator",
     "\xC9\xCD\xCD\xCD\xBB\r\n\xBA Game \xBA\r\n\xCC\xCD\xCD\xCD\xB9\r\n\xBA 2 players \xBA\r\n\xC8\xCD\xCD\xCD\xBC", {"Game", "2 players"}},
    {"frame_ascii", "+--------+\r\n| Util 2 |\r\n|        |\r\n| sorts  |\r\n+--------+\r\n", {"Util 2", "", "sorts"}},
    {"rules_without_bars", "=========\r\nEditor 3.1\r\nfor DOS\r\n---------\r\n", {"Editor 3.1", "for DOS"}},
    {"bars_both_sides_without_rules", "| One |\r\n| Two |\r\n", {"One", "Two"}},
    {"blank_lines_around_the_frame_kept", "\r\n+---+\r\n| A |\r\n+---+\r\n\r\n", {"", "A", ""}},
    {"a_left_bar_alone_is_text", "| piped\r\nline two\r\n", {"| piped", "line two"}},
    {"one_line_without_a_bar_keeps_the_others", "----\r\n| A\r\nB\r\n", {"| A", "B"}},
    {"short_dashes_are_text", "--\r\nx\r\n", {"--", "x"}},
    {"text_with_box_characters_is_no_rule", "\xC4\xC4 News \xC4\xC4\r\nmore\r\n", {"\xC4\xC4 News \xC4\xC4", "more"}},
};

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Clean, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
