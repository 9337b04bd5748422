// toss.ini: its sections and settings, the map and links found case-blind,
// and every line it does not understand named.
#include "app/toss/toss_config.h"

#include <gtest/gtest.h>

namespace {

// An ini text goes in as a string, and read_toss_config returns a configuration together with a
// list of errors. The lookups find_echo and find_link then work on that configuration and return
// null when nothing fits. One long text covers the settings, with mixed line ends, key case and
// comment marks; small texts cover defaults and errors. wildcard_match is tested directly at the
// end.
TEST(toss_config, reads_every_setting) {
    const toss_config_reading r = read_toss_config(
        "; a comment\r\n"
        "[Toss]\r\n"
        "Inbound = /srv/in\r\n"
        "secure_inbound = /srv/protected\r\n"
        "bad = /srv/bad\n"
        "hold = 12\n"
        "address = 2:250/1@fidonet\n"
        "address = 2:250/2\n"
        "uploader = File Echo\n"
        "[areas]\n"
        "NodeDiff = 3\n"
        "ART = Graphics Area\n"
        "# another comment\n"
        "[link 2:250/*]\n"
        "password = Secret\n"
        "uploader = Hub\n"
        "[ECHO nodediff]\n"
        "replace = any\n"
        "exists = rename\n"
        "description = DIZ\n"
        "no_description = Nodelist update\n"
        "uploader = Nodelist\n"
        "[echo NEWTAG]\n"
        "area = 5\n");
    // errors.front() is evaluated only when the assertion fails, and then the list has an entry.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    const toss_config &c = r.config;
    ASSERT_EQ(c.inbound.size(), 2u);
    EXPECT_EQ(c.inbound[0].path, "/srv/in");
    // Both kinds of inbound share one list in file order, and the flag alone tells them apart.
    EXPECT_FALSE(c.inbound[0].secure);
    EXPECT_TRUE(c.inbound[1].secure);
    EXPECT_EQ(c.bad, "/srv/bad");
    EXPECT_EQ(c.hold_seconds, 12u * 3600);
    EXPECT_EQ(c.addresses, (std::vector<std::string>{"2:250/1@fidonet", "2:250/2"}));
    EXPECT_EQ(c.uploader, "File Echo");

    // The area number comes from the [areas] line NodeDiff and the rest from [ECHO nodediff]: two
    // spellings that must end up in one echo.
    const toss_echo *nd = find_echo(c, "NODEDIFF");
    ASSERT_NE(nd, nullptr);
    EXPECT_EQ(nd->area, "3");
    EXPECT_EQ(nd->replace, replace_rule::any);
    EXPECT_EQ(nd->exists, exists_rule::rename);
    EXPECT_EQ(nd->description, description_source::diz);
    EXPECT_EQ(nd->no_description, "Nodelist update");
    EXPECT_EQ(nd->uploader, "Nodelist");
    ASSERT_NE(find_echo(c, "art"), nullptr);
    EXPECT_EQ(find_echo(c, "art")->area, "Graphics Area");
    EXPECT_EQ(find_echo(c, "art")->exists, exists_rule::bad);  // the defaults
    EXPECT_EQ(find_echo(c, "art")->description, description_source::tic);
    // NEWTAG has no line under [areas]; the area setting in its own section is enough to map it.
    ASSERT_NE(find_echo(c, "newtag"), nullptr);
    EXPECT_EQ(find_echo(c, "newtag")->area, "5");
    EXPECT_EQ(find_echo(c, "OTHER"), nullptr);

    const toss_link *l = find_link(c, "2:250/17");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->password, "Secret");
    EXPECT_EQ(l->uploader, "Hub");
    EXPECT_EQ(find_link(c, "2:251/17"), nullptr);
}

TEST(toss_config, an_echo_section_without_a_map_maps_nothing) {
    const toss_config_reading r = read_toss_config("[echo LONELY]\nexists = rename\n");
    ASSERT_TRUE(r.errors.empty());
    EXPECT_EQ(find_echo(r.config, "LONELY"), nullptr);
    EXPECT_EQ(r.config.hold_seconds, 48u * 3600);  // the default hold
}

// Lines are counted from 1, and each text must give exactly one error, so a bad line may not cause
// a second complaint. [link] without an address is an unknown section.
TEST(toss_config, names_each_line_it_does_not_understand) {
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"inbound = /x\n", "line 1: a setting before the first section"},
        {"[toss]\nhold = two days\n", "line 2: hold is a number of hours (0 to 99999)"},
        {"[toss]\ncolour = red\n", "line 2: unknown setting \"colour\""},
        {"[toss]\njust words\n", "line 2: no \"=\" in the line"},
        {"[areas\n", "line 1: a section opens with [ and ends with ]"},
        {"[nonsense]\n", "line 1: unknown section [nonsense]"},
        {"[link]\n", "line 1: unknown section [link]"},
        {"[echo X]\nexists = overwrite\n", "line 2: exists is bad, replace or rename"},
        {"[echo X]\nreplace = always\n", "line 2: replace is origin, any or never"},
        {"[echo X]\ndescription = both\n", "line 2: description is tic or diz"},
        {"[areas]\nTAG =\n", "line 2: a map line is TAG = AREA"},
        {"[toss]\ninbound =\n", "line 2: inbound needs a directory"},
    };
    for (const auto &c : cases) {
        const toss_config_reading r = read_toss_config(c.text);
        ASSERT_EQ(r.errors.size(), 1u) << c.text;
        EXPECT_EQ(r.errors[0], c.error);
    }
}

TEST(toss_config, wildcards_match_any_run_without_regard_to_case) {
    const struct {
        const char *pattern, *text;
        bool match;
    } cases[] = {
        {"2:250/*", "2:250/1", true},     {"2:250/*", "2:250/", true},    {"2:250/*", "2:2500/1", false},
        {"*", "", true},                  {"*/1", "2:250/1", true},       {"2:*/1", "2:250/12", false},
        {"abc", "ABC", true},             {"a*b*c", "axxbyyc", true},     {"a*b*c", "axxbyy", false},
        {"2:250/1", "2:250/1.0", false},  {"", "", true},                 {"", "x", false},
    };
    for (const auto &c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

}  // namespace
