// Mapping cleaned lines to the record's description and the extended
// description's bytes (each line ending CR LF, as change information writes
// them), as a table of cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/archive_desc/desc_map.h"

namespace {

using lines = std::vector<std::string>;

// Repeats one character, so that a case can sit exactly on a length limit or one past it.
std::string rep(char c, std::size_t n) { return std::string(n, c); }

struct map_case {
    const char *name;
    lines in;
    std::optional<std::string> description;  // nothing: no usable line
    std::string extended;
};

class Map : public ::testing::TestWithParam<map_case> {};

TEST_P(Map, GivesTheExpectedFields) {
    const map_case &c = GetParam();
    const std::optional<desc_fields> f = map_desc_lines(c.in);
    // Checked first and with ASSERT, because the lines below dereference both optionals; a
    // mismatch ends the test here.
    ASSERT_EQ(f.has_value(), c.description.has_value());
    if (!f) return;
    EXPECT_EQ(f->description, *c.description);
    EXPECT_EQ(f->extended, c.extended);
}

// Gives "L1", "L2" and so on, with both ends included, so a dropped or misplaced line can be told
// by its number.
lines numbered(int first, int last) {
    lines out;
    for (int i = first; i <= last; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "L%d", i);
        out.push_back(name);
    }
    return out;
}

// The first list is taken by value and extended, so the caller's list stays as it was.
lines join(lines a, const lines &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string crlf(const lines &ls) {
    std::string out;
    for (const std::string &l : ls) out += l + "\r\n";
    return out;
}

// The description holds 58 characters. A longer title is cut at a blank with 43 to 58 characters
// before it; after only 42 it is cut hard, so 42 A, a blank and 30 B keep 15 B and pass 15 on. The
// rest of the title opens the extended description, which wraps at 59: 130 z become 59, 59 and 12.
// Wrapped pieces use up the ten lines, so those three leave room for seven more. Leading blanks
// are no place to wrap: 3 blanks and 70 z give 3 + 56, then 14.
const map_case cases[] = {
    {"one_line", {"COOL GAME v1.0"}, "COOL GAME v1.0", ""},
    {"art_before_title_and_squeezed", {"", "-=*=-", "  Super   Tool   2.0  ", "line two"}, "Super Tool 2.0",
     "line two\r\n"},
    {"digits_count", {"+-+", "1994"}, "1994", ""},
    {"cp437_letters_count", {"\xC4\xC4\xC4", "\x8E\x99 \x81"}, "\x8E\x99 \x81", ""},
    {"no_usable_line", {"-----", "   ", "***", "\xC4\xCD\xB0"}, std::nullopt, ""},
    {"nothing_at_all", {}, std::nullopt, ""},
    {"exactly_58", {rep('A', 58)}, rep('A', 58), ""},
    {"cut_at_blank_in_window", {rep('A', 50) + " " + rep('B', 19)}, rep('A', 50), rep('B', 19) + "\r\n"},
    {"cut_at_first_blank_of_window", {rep('A', 43) + " " + rep('B', 30)}, rep('A', 43), rep('B', 30) + "\r\n"},
    {"blank_just_past_the_field", {rep('A', 58) + " " + rep('B', 5)}, rep('A', 58), rep('B', 5) + "\r\n"},
    {"blank_before_window_cut_hard", {rep('A', 42) + " " + rep('B', 30)}, rep('A', 42) + " " + rep('B', 15),
     rep('B', 15) + "\r\n"},
    {"no_blank_cut_hard", {rep('C', 80)}, rep('C', 58), rep('C', 22) + "\r\n"},
    {"squeezed_before_cut", {rep('A', 30) + rep(' ', 20) + rep('B', 27)}, rep('A', 30) + " " + rep('B', 27), ""},
    {"ext_blank_lines_trimmed_inner_kept", {"Title", "", "  ", "a", "", "b", "", ""}, "Title", "a\r\n\r\nb\r\n"},
    {"ext_spacing_kept", {"Title", "  indented    gap"}, "Title", "  indented    gap\r\n"},
    {"ext_line_of_59_kept", {"T", rep('x', 59)}, "T", rep('x', 59) + "\r\n"},
    {"wrap_at_last_blank", {"T", rep('x', 50) + " " + rep('y', 20)}, "T", crlf({rep('x', 50), rep('y', 20)})},
    {"wrap_blank_just_past_59", {"T", rep('x', 59) + "   " + rep('y', 3)}, "T", crlf({rep('x', 59), "yyy"})},
    {"wrap_without_blank_hard", {"T", rep('z', 130)}, "T", crlf({rep('z', 59), rep('z', 59), rep('z', 12)})},
    {"wrap_indent_is_no_boundary", {"T", "   " + rep('z', 70)}, "T", crlf({"   " + rep('z', 56), rep('z', 14)})},
    {"indent_wider_than_a_line_dropped", {"T", rep(' ', 70) + "x y"}, "T", "x y\r\n"},
    {"ten_lines_kept_rest_dropped", join({"T"}, numbered(1, 15)), "T", crlf(numbered(1, 10))},
    {"wrapped_lines_count_toward_ten", join({"T", rep('z', 130)}, numbered(1, 9)), "T",
     crlf(join({rep('z', 59), rep('z', 59), rep('z', 12)}, numbered(1, 7)))},
    {"blank_tenth_line_dropped", join(join({"T"}, numbered(1, 9)), {"", "L11"}), "T", crlf(numbered(1, 9))},
    {"rest_of_a_long_line_first_then_the_lines", join({rep('A', 50) + " " + rep('B', 19)}, numbered(1, 2)), rep('A', 50),
     crlf(join({rep('B', 19)}, numbered(1, 2)))},
    {"a_long_rest_wraps", {rep('A', 50) + " " + rep('B', 60) + " c"}, rep('A', 50), crlf({rep('B', 59), "B c"})},
};

INSTANTIATE_TEST_SUITE_P(Cases, Map, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every extended description keeps the form change information writes: at
// most 10 lines, each of at most 59 characters and ending CR LF.
TEST(MapForm, ExtendedLinesKeepTheChangeInformationForm) {
    // Runs over the same table as the Map cases, so a new row there is also checked for its form
    // here.
    for (const map_case &c : cases) {
        const std::optional<desc_fields> f = map_desc_lines(c.in);
        if (!f) continue;
        EXPECT_LE(f->description.size(), desc_field_chars) << c.name;
        std::size_t count = 0, at = 0;
        // Walks one line per round. For "a\r\n\r\nb\r\n", at goes 0, 3, 5, 8 and the count ends at
        // 3, the blank line included.
        while (at < f->extended.size()) {
            const std::size_t end = f->extended.find("\r\n", at);
            // ASSERT stops the walk when a line has no end: npos + 2 would wrap round to 1 and the
            // loop would go over the same text again.
            ASSERT_NE(end, std::string::npos) << c.name;
            EXPECT_LE(end - at, ext_line_chars) << c.name;
            // The first CR or LF from here on must be the one that starts the pair, so no stray CR
            // or LF hides inside the line.
            EXPECT_EQ(f->extended.find_first_of("\r\n", at), end) << c.name;
            at = end + 2;
            ++count;
        }
        EXPECT_LE(count, ext_max_lines) << c.name;
    }
}

// The lines past the tenth are counted for the run to tell; a trailing
// blank line is no loss.
TEST(MapCut, DroppedLinesAreCounted) {
    // The count is of lines after wrapping. A title of 80 C leaves a rest of 22 that takes one
    // place, so ten more lines make 11 and one is cut; 130 z take three places, so nine more make
    // 12 and two are cut. In the last case the blank tenth line is dropped without being counted,
    // and only L11 is a loss.
    const struct {
        const char *name;
        lines in;
        std::size_t cut;
    } cut_cases[] = {
        {"ten_kept", join({"T"}, numbered(1, 10)), 0},
        {"fifteen", join({"T"}, numbered(1, 15)), 5},
        {"the_rest_of_line_one_takes_a_place", join({rep('C', 80)}, numbered(1, 10)), 1},
        {"wrapped_lines_count", join({"T", rep('z', 130)}, numbered(1, 9)), 2},
        {"trailing_blank_lines_are_no_loss", join(join({"T"}, numbered(1, 10)), {"", "  ", ""}), 0},
        {"blank_tenth_line", join(join({"T"}, numbered(1, 9)), {"", "L11"}), 1},
    };
    for (const auto &c : cut_cases) {
        const std::optional<desc_fields> f = map_desc_lines(c.in);
        // Ends the test at the first case without fields, since the next line reads through the
        // optional.
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->cut_lines, c.cut) << c.name;
    }
}

// From raw bytes: cleaning and mapping together.
TEST(MapRaw, DescriptionFileBytesBecomeTheFields) {
    // Holds colour sequences, doubled blanks, a blank line after the title, a leading tab and text
    // behind a Ctrl-Z, so the result depends on both steps.
    const std::string raw = "\x1b[1;37m  MY  PROG\x1b[0m v2\r\n\r\n\tDoes things\r\n\x1a" "SAUCE junk";
    const std::optional<desc_fields> f = desc_fields_of(raw);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->description, "MY PROG v2");
    // The tab became eight blanks, and indentation is kept in the extended description. The blank
    // line before it is trimmed because it would come first.
    EXPECT_EQ(f->extended, "        Does things\r\n");
    // What stands before the Ctrl-Z has no letter or digit, and the text after it is not
    // considered, so there are no fields at all.
    EXPECT_FALSE(desc_fields_of("\x1b[31m-=-=-\r\n\x1a" "Real text after Ctrl-Z"));
}

TEST(DescFieldsOf, AFramedFileGivesItsTextWithoutTheFrame) {
    const std::optional<desc_fields> f = desc_fields_of(
        "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n\xBA Tool 2 \xBA\r\n\xBA  sorts \xBA\r\n\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->description, "Tool 2");
    // One of the two blanks after the bar goes with the frame; the other belongs to the text.
    EXPECT_EQ(f->extended, " sorts\r\n");
}

TEST(DescFieldsOf, ReadsItsCharsetAndStripsCodesWhenAsked) {
    // The input is UTF-8 with two kinds of colour code, |14 and @X0F, and the second argument asks
    // for conversion and for stripping the codes.
    const std::optional<desc_fields> f =
        desc_fields_of("|14Caf\xc3\xa9 \xe2\x82\xac\r\n@X0Fline\r\n", {text_charset::utf8, true});
    ASSERT_TRUE(f);
    // The accented e has a CP437 byte, \x82; the euro sign has none, so it becomes a question mark
    // and is reported below with its count of 1.
    EXPECT_EQ(f->description, "Caf\x82 ?");
    EXPECT_EQ(f->extended, "line\r\n");
    EXPECT_EQ(f->unconverted, (std::vector<unconverted_char>{{U'\u20AC', 1}}));
    // Without the second argument the bytes are taken as they are: the code stays in the text and
    // \x82 is not converted.
    const std::optional<desc_fields> kept = desc_fields_of("|14Caf\x82\r\n");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->description, "|14Caf\x82");
}

}  // namespace
