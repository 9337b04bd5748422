/*
 * Runs the built program as a child process and checks what it prints, its exit status and the
 * files it leaves. One test calls parse_level directly to fix how level text becomes a number; the
 * others go through run_program with a fresh scratch directory as working directory, so a relative
 * name such as L.TXT lands there. Wrong forms must leave that directory empty, while accepted
 * levels must write a list whose areas follow from the parsed value.
 */
#include "app/frame/command_line.h"
#include "run_program.h"
#include "tools/samplebbs/fixture.h"

#include <climits>
#include <regex>
#include <gtest/gtest.h>

namespace {

TEST(parse_level, reads_like_the_standard_decimal_conversion) {
    // White space and one sign may lead, digits are read up to the first other character, and text
    // without digits gives 0. Thus "12abc" gives 12, while "- 5" gives 0 because a space follows
    // the sign. Values beyond int stop at its limits: 4294967296 is 2 to the 32nd, which cut to 32
    // bits would be 0, yet INT_MAX is expected.
    const std::pair<const char *, int> cases[] = {
        {"0", 0},          {"255", 255},  {"-1", -1},       {"256", 256},         {"abc", 0},
        {"12abc", 12},     {"  7", 7},    {"\t+13", 13},    {"-0", 0},            {"", 0},
        {"+", 0},          {"- 5", 0},    {"007", 7},       {"65536", 65536},     {"1 2", 1},
        {"99999999999", INT_MAX},         {"-99999999999", INT_MIN},              {"4294967296", INT_MAX},
    };
    for (const auto &[text, value] : cases) EXPECT_EQ(parse_level(text), value) << "'" << text << "'";
}

const char banner[] = "Ambrel v1.0\n";
const char usage[] = "Usage: ambrel [SECURITY-LEVEL LIST-FILE]\n";

TEST(command_line, wrong_forms_print_usage_and_exit_2) {
    scratch_dir dir;
    // Both messages are expected on standard output, since run_program leaves err empty unless
    // capture_err is set.
    const std::string invalid = std::string(banner) + "Ambrel Error: Invalid Command-Line.\n" + usage;
    const std::string range = std::string(banner) + "Ambrel Error: DSL Value Out Of Range(0 - 255).\n" + usage;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"10"}, invalid},
        {{"--help"}, invalid},       // only --version is a one-argument form
        {{"-V"}, invalid},
        {{"--Version"}, invalid},
        {{"--versions"}, invalid},
        {{"--version "}, invalid},
        {{"--version=1"}, invalid},
        {{"version"}, invalid},
        {{""}, invalid},
        {{"--version", "L.TXT", "extra"}, invalid},
        {{"10", "L.TXT", "extra"}, invalid},
        {{"-1", "L.TXT"}, range},
        {{"256", "L.TXT"}, range},
        {{"65536", "L.TXT"}, range},  // must not wrap into the range
        {{"99999999999", "L.TXT"}, range},
        {{"-65536", "L.TXT"}, range},
    };
    for (const auto &[args, expected] : cases) {
        program_result r = run_program(ambrel_program, args, dir.path());
        EXPECT_EQ(r.out, expected) << args[0];
        EXPECT_EQ(r.status, 2) << args[0];
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // nothing read or written
}

// The version is the build's project version, the one release the screens
// name ("Version Number 1.00"), printed alone, from any directory, without a
// BBS.
TEST(command_line, version_prints_the_project_version_and_exits_0) {
    scratch_dir dir;
    program_result r = run_program(ambrel_program, {"--version"}, dir.path());
    EXPECT_EQ(r.out, std::string("ambrel ") + AMBREL_PROJECT_VERSION + "\n");
    EXPECT_EQ(r.out, "ambrel 1.0.0\n");
    EXPECT_TRUE(std::regex_match(r.out, std::regex("ambrel [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The level text as typed is echoed; the value decides the areas listed.
TEST(command_line, accepted_levels_pick_the_visible_areas) {
    scratch_dir dir;
    // The last value of each area is its level, and an area is listed when that level is not above
    // the caller's. The levels 12 and 13 sit side by side to catch an error of one: "12abc" lists
    // Twelve but not Thirteen.
    write_fixture_bbs(dir, "Levels", {{"Zero", "ZERO", 0}, {"Seven", "SEVEN", 7}, {"Twelve", "TWELVE", 12},
                                      {"Thirteen", "THIRTEEN", 13}, {"Top", "TOP", 255}});
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"0", {"Zero"}},
        {"abc", {"Zero"}},
        {"12abc", {"Zero", "Seven", "Twelve"}},
        {"  7", {"Zero", "Seven"}},
        {"+13", {"Zero", "Seven", "Twelve", "Thirteen"}},
        {"-0", {"Zero"}},
        {"254", {"Zero", "Seven", "Twelve", "Thirteen"}},
        {"255", {"Zero", "Seven", "Twelve", "Thirteen", "Top"}},
    };
    for (const auto &[level, names] : cases) {
        program_result r = run_program(ambrel_program, {level, "L.TXT"}, dir.path());
        EXPECT_EQ(r.status, 0) << level;
        EXPECT_EQ(r.out, std::string(banner) + "Creating Master File List: Filename =>L.TXT  DSL =>" + level + " \n");
        // The areas hold no files, so each one adds just a heading with a zero count and a rule,
        // in the order of the fixture.
        std::string expected = "BBS Name: Levels\n\n";
        for (const auto &n : names) expected += "\n" + n + ": 0 Files\n=========================================\n";
        expected += "\nTotal Number of Downloadable Files : 0\n";
        EXPECT_EQ(read_whole_file(dir / "L.TXT"), expected) << level;
    }
}

}  // namespace
