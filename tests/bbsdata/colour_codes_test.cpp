// Colour codes in descriptions: each kind read into runs, what only looks
// like a code left as text, and stripping.
#include "app/bbsdata/colour_codes.h"

#include <gtest/gtest.h>

namespace {

// In runs, the two numbers are the expected foreground and background; text before a code is
// expected as 7 on 0. Colour numbers are not ANSI's own: 31 gives foreground 4 and 34 gives 1.
// Bold or a 9x code adds 8, so 1;34 gives 9 and 93 gives 14.
struct colour_case {
    const char *name;
    std::string text;
    std::vector<colour_run> runs;
};

TEST(colour_codes, runs_of_each_kind_of_code) {
    // A digit after \x03 stands in a literal of its own, since a hex escape takes in the hex
    // digits that follow it.
    const colour_case cases[] = {
        {"plain text", "Just text", {{7, 0, "Just text"}}},
        {"ansi red, reset", "\x1b[31mred\x1b[0m grey", {{4, 0, "red"}, {7, 0, " grey"}}},
        {"ansi bold bright", "\x1b[1;34mhi\x1b[22mlo", {{9, 0, "hi"}, {1, 0, "lo"}}},
        {"ansi background and bright codes", "\x1b[44;93mX\x1b[49;39mY", {{14, 1, "X"}, {7, 0, "Y"}}},
        {"ansi empty is reset", "\x1b[32mg\x1b[mn", {{2, 0, "g"}, {7, 0, "n"}}},
        {"ansi cursor moves vanish", "a\x1b[2Jb\x1b[10;5Hc", {{7, 0, "abc"}}},
        {"ansi cut short stays", "a\x1b[31", {{7, 0, "a\x1b[31"}}},
        {"at-x codes", "@X1FWhite on blue@X07 back", {{15, 1, "White on blue"}, {7, 0, " back"}}},
        {"at-x lower case hex", "@x4e!", {{14, 4, "!"}}},
        {"at-x not hex stays", "mail@XYZ.com", {{7, 0, "mail@XYZ.com"}}},
        {"pipe codes", "|14Yellow|17 on blue|07.", {{14, 0, "Yellow"}, {14, 1, " on blue"}, {7, 1, "."}}},
        {"pipe out of range stays", "a|99b|c|1", {{7, 0, "a|99b|c|1"}}},
        {"same colour twice is one run", "|04a|04b", {{4, 0, "ab"}}},
        {"codes only", "\x1b[31m|07@X07", {}},
        {"heart codes go, the colour stays", "|04\x03" "1red\x03" "9 too", {{4, 0, "red too"}}},
        {"a heart without a digit stays", "a\x03b\x03", {{7, 0, "a\x03b\x03"}}},
        {"heart codes only", "\x03" "3\x03" "0", {}},
    };
    for (const colour_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colour_runs(c.text), c.runs);
        std::string joined;
        // The expected stripped text is the texts of the expected runs joined, so both functions
        // have to drop the same bytes.
        for (const colour_run &r : c.runs) joined += r.text;
        EXPECT_EQ(strip_colour_codes(c.text), joined);
    }
}

TEST(colour_codes, a_line_end_keeps_the_colour_and_bytes_above_0x7f_pass) {
    const std::string text = "|12\xC9\xCD\xBB\r\n\xBA x\r\n";
    const std::vector<colour_run> runs = colour_runs(text);
    // The CR LF in the middle neither splits the run nor resets 12 to 7. Stopping here on a wrong
    // count keeps runs[0] from being read in an empty vector.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].fg, 12);
    EXPECT_EQ(runs[0].text, "\xC9\xCD\xBB\r\n\xBA x\r\n");
}

}  // namespace

namespace {

// The last row is a cursor move: it counts as a code although it sets no colour.
TEST(colour_codes, holds_codes_tells_each_kind_and_no_look_alike) {
    const struct {
        const char *text;
        bool holds;
    } cases[] = {
        {"Plain text", false}, {"mail@XYZ.com a|99b", false}, {"a\x03z", false}, {"\x1b[31mred", true},
        {"@X1Fhi", true},      {"|07grey", true},             {"\x03" "5heart", true}, {"a\x1b[2Jb", true},
    };
    for (const auto &c : cases) EXPECT_EQ(holds_colour_codes(c.text), c.holds) << c.text;
}

}  // namespace
