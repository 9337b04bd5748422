#include "app/bbsdata/names.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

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
        std::memset(buf + std::strlen(in) + 1, 'Q', sizeof buf - std::strlen(in) - 1);
        padded_name(buf);
        EXPECT_STREQ(buf, out) << in;
        EXPECT_EQ(buf[12], 0);
    }
}

TEST(same_file_name, compares_padded_forms_and_leaves_them_in_place) {
    EXPECT_TRUE(same_padded_form("readme.txt", "README  .TXT"));
    EXPECT_TRUE(same_padded_form("Doom.Zip", "DOOM.ZIP"));
    EXPECT_FALSE(same_padded_form("DOOM.ZIP", "DOOM2.ZIP"));
    EXPECT_TRUE(same_padded_form("VERYLONGNAME.TXT", "VERYLONG.TXTX"));  // both cut to 8.3

    char a[13] = "readme.txt", b[13] = "README  .TXT";
    EXPECT_EQ(same_file_name(a, b), 1);
    EXPECT_STREQ(a, "README  .TXT");
    char c[13] = "other.zip";
    EXPECT_EQ(same_file_name(a, c), 0);
    EXPECT_STREQ(c, "OTHER   .ZIP");
}

TEST(proper_name, words_start_upper_rest_lower) {
    const std::pair<const char *, const char *> cases[] = {
        {"JOHN SMITH", "John Smith"}, {"MC-DONALD", "Mc-Donald"},   {"O'NEIL", "O'Neil"},
        {"3COM", "3Com"},             {"john smith", "john smith"}, {"ANNA\x8EVE", "Anna\x8Eve"},
        {"", ""},                     {"A.B.C", "A.B.C"},           {"SYSOP:ONE", "Sysop:one"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(proper_name(in), out) << in;
}

TEST(uploader_text, name_user_and_system) {
    EXPECT_EQ(uploader_text("JOHN SMITH", 1, 0), "John Smith #1");
    EXPECT_EQ(uploader_text("JOHN SMITH", 1, 12), "John Smith #1 @12");
    EXPECT_EQ(uploader_text("SYSOP", 65535, 65535), "Sysop #65535 @65535");
}

}  // namespace
