/*
 * Checks how file names are brought to the 12-character padded form and how that form is used to
 * filter and compare them, and then how user names are written for display. Fixed tables pin the
 * exact results, while the filter is tried on random names. There padded_form serves as the
 * measure: a name whose form was added has to pass the filter. The in-place functions get
 * character buffers, because they rewrite their arguments.
 */
#include "app/bbsdata/names.h"

#include <cctype>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <gtest/gtest.h>

namespace {

// Everything up to the first dot fills eight places and what follows fills three, in upper case,
// so "a.b.c" has the extension "B.C". A star fills the rest of its part with question marks. A
// leading dot or a path character turns the whole name into the blank one.
TEST(padded_name, forms) {
    const std::pair<const char *, const char *> cases[] = {
        {"FILE.ZIP", "FILE    .ZIP"},
        {"readme", "README  .   "},
        {"a.b.c", "A       .B.C"},
        {".profile", "        .   "},
        {"C:X.ZIP", "        .   "},
        {"A\\B.ZIP", "        .   "},
        {"A/B", "        .   "},
        {"A<B", "        .   "},
        {"A>B", "        .   "},
        {"A|B", "        .   "},
        {"*.*", "????????.???"},
        {"AB*.*", "AB??????.???"},
        {"AB*CD.Z*", "AB??????.Z??"},
        {"A *.ZIP", "A ??????.ZIP"},    // the star wins over the blank
        {"A B.ZIP", "A       .ZIP"},    // from the first blank on, all blanks
        {"VERYLONGNAME.TEXT", "VERYLONG.TEX"},
        {"", "        .   "},
        {"caf\x82.zip", "CAF\x82    .ZIP"},  // bytes above 0x7F unchanged
        {"x.", "X       .   "},
        {"SNIPPETS.ZIP", "SNIPPETS.ZIP"},
    };
    for (const auto &[in, out] : cases) {
        EXPECT_EQ(padded_form(in), out) << in;
        char buf[32] = {};
        std::strcpy(buf, in);
        // Everything behind the input's NUL is filled with 'Q', so reading past the end, or
        // leaving out the new NUL at index 12, would show in the result.
        std::memset(buf + std::strlen(in) + 1, 'Q', sizeof buf - std::strlen(in) - 1);
        padded_name(buf);
        EXPECT_STREQ(buf, out) << in;
        EXPECT_EQ(buf[12], 0);
    }
}

// The filter never rules out a name whose padded form was added, whatever
// its case, blanks, dots, stars or bytes; and it does rule out names that
// lead otherwise (else it would save nothing).
TEST(padded_name_filter, passes_every_name_of_an_added_padded_form) {
    // The fixed seed makes each run try the same names, so a round that fails can be repeated.
    std::mt19937 rng(3);
    const char alphabet[] = "aAbB9 .*?\\/:<>|\0\x82";
    auto random_name = [&] {
        std::string n(rng() % 14, 'x');
        // About three characters in four come from the alphabet, whose embedded NUL counts while
        // the literal's closing one is left out by the "- 1". The rest are arbitrary bytes.
        for (char &c : n) c = rng() % 4 ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng());
        return n;
    };
    for (int round = 0; round < 200; ++round) {
        padded_name_filter filter;
        std::set<std::string> added;
        for (int k = 0, n = 1 + static_cast<int>(rng() % 20); k < n; ++k) {
            const std::string p = padded_form(random_name());
            filter.add(p);
            added.insert(p);
        }
        for (int k = 0; k < 5000; ++k) {
            const std::string name = random_name();
            // Only a wrong refusal is an error here. A name that passes without its form having
            // been added is allowed, since a filter may let too much through.
            if (added.count(padded_form(name))) {
                ASSERT_TRUE(filter.may_match(name)) << "round " << round;
            }
        }
        // The names of the added forms as other programs store them.
        for (const std::string &p : added) {
            std::string lower = p;
            for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(filter.may_match(p));
            // The lower-case name has to pass only if padding it leads back to the same form.
            EXPECT_TRUE(filter.may_match(lower) || padded_form(lower) != p);
        }
    }
    padded_name_filter one;
    one.add("GAME    .ZIP");
    EXPECT_TRUE(one.may_match("game.zip"));
    // "DOOM" differs from the first character on, and "GAMF" only in the fourth, so the filter has
    // to look further than the start of a name.
    EXPECT_FALSE(one.may_match("DOOM    .ZIP"));
    EXPECT_FALSE(one.may_match("GAMF.ZIP"));
    one.add(blank_padded_name);  // every name that is no plain name has it
    EXPECT_TRUE(one.may_match("DOOM/.ZIP"));
}

TEST(same_file_name, compares_padded_forms_and_leaves_them_in_place) {
    EXPECT_TRUE(same_padded_form("readme.txt", "README  .TXT"));
    EXPECT_TRUE(same_padded_form("Doom.Zip", "DOOM.ZIP"));
    EXPECT_FALSE(same_padded_form("DOOM.ZIP", "DOOM2.ZIP"));
    EXPECT_TRUE(same_padded_form("VERYLONGNAME.TXT", "VERYLONG.TXTX"));  // both cut to 8.3

    // The arrays have room for 12 characters and the NUL, because padding can lengthen a name:
    // "readme.txt" grows from 10 to 12.
    char a[13] = "readme.txt", b[13] = "README  .TXT";
    EXPECT_EQ(same_file_name(a, b), 1);
    EXPECT_STREQ(a, "README  .TXT");
    char c[13] = "other.zip";
    // The second name is rewritten even though the two differ.
    EXPECT_EQ(same_file_name(a, c), 0);
    EXPECT_STREQ(c, "OTHER   .ZIP");
}

// Letters are only ever lowered, so "john smith" stays as it is. A blank, hyphen, apostrophe, dot
// or digit lets the next letter keep its capital, but a colon or a byte above 0x7F does not.
TEST(proper_name, words_start_upper_rest_lower) {
    const std::pair<const char *, const char *> cases[] = {
        {"JOHN SMITH", "John Smith"}, {"MC-DONALD", "Mc-Donald"},   {"O'NEIL", "O'Neil"},
        {"3COM", "3Com"},             {"john smith", "john smith"}, {"ANNA\x8EVE", "Anna\x8Eve"},
        {"", ""},                     {"A.B.C", "A.B.C"},           {"SYSOP:ONE", "Sysop:one"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(proper_name(in), out) << in;
}

// System number 0 leaves out the "@" part. The value 65535 must not come out as -1.
TEST(uploader_text, name_user_and_system) {
    EXPECT_EQ(uploader_text("JOHN SMITH", 1, 0), "John Smith #1");
    EXPECT_EQ(uploader_text("JOHN SMITH", 1, 12), "John Smith #1 @12");
    EXPECT_EQ(uploader_text("SYSOP", 65535, 65535), "Sysop #65535 @65535");
}

}  // namespace
