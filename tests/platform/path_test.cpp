/*
 * Checks how BBS paths become host paths, and the plain text helpers for names and paths beside
 * that. The resolver tests share a fixture that builds a small directory tree for each test; they
 * point drive letters at it through environment variables, or step into it for relative paths, and
 * compare what the resolver finds there. The other tests are tables of input and expected text
 * that need no files. A new rule is usually one more row in the table it belongs to.
 */
#include "platform/path.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

struct resolve_case {
    const char *bbs_path;
    const char *expected;  // relative to the scratch dir; nullptr: resolves to nothing
};

class resolver : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("FILES/Games/doom.zip", "x");
        // README and Readme differ only in case, so this tree needs a file system that tells case
        // apart. Asked for "readme", the resolver must pick README, since 'E' (0x45) sorts before
        // 'e' (0x65).
        dir.write("FILES/Games/README", "x");
        dir.write("FILES/Games/Readme", "x");
        dir.write("FILES/Games/notes", "x");
        dir.mkdir("DATA");
    }
    scratch_dir dir;
};

TEST_F(resolver, maps_drives_separators_case_and_padded_names) {
    env_guard c("AMBREL_DRIVE_C", dir.path().c_str());
    // With no mapping for D, the D: row below must resolve to nothing and not fall back to another
    // drive.
    env_guard d("AMBREL_DRIVE_D", nullptr);
    // Padded rows carry a name filled to eight characters, a dot and an extension filled to three:
    // "NOTES   .   " must find notes, without blanks or dot. "C:FILES" has no separator after the
    // colon and still starts at the drive's directory. The last row is blank throughout, which
    // leaves no name to look for.
    const resolve_case cases[] = {
        {"C:\\FILES\\GAMES\\DOOM.ZIP", "FILES/Games/doom.zip"},
        {"c:/files/games/doom.zip", "FILES/Games/doom.zip"},
        {"C:\\FILES\\GAMES\\DOOM    .ZIP", "FILES/Games/doom.zip"},
        {"C:FILES\\GAMES\\NOTES   .   ", "FILES/Games/notes"},
        // Exact match wins; otherwise the smallest of several case variants.
        {"C:\\FILES\\GAMES\\Readme", "FILES/Games/Readme"},
        {"C:\\FILES\\GAMES\\readme", "FILES/Games/README"},
        // A missing name keeps its form, so a new file gets the name as given.
        {"C:\\FILES\\games\\NEW.ZIP", "FILES/Games/NEW.ZIP"},
        {"C:\\NOPE\\Deeper\\X", "NOPE/Deeper/X"},
        {"C:\\DATA\\\\dirs.dat", "DATA/dirs.dat"},
        {"C:", ""},
        {"D:\\FILES\\X.ZIP", nullptr},
        {"C:\\FILES\\GAMES\\        .   ", nullptr},
    };
    for (const auto &c : cases) {
        auto got = pf_resolve_path(c.bbs_path);
        if (!c.expected) {
            EXPECT_FALSE(got.has_value()) << c.bbs_path;
            // An empty result must not reach the dereference below.
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.bbs_path;
        // An empty expectation, as for "C:", means the mapped directory itself, so it is compared
        // with the bare scratch path and not with a join.
        std::string want = *c.expected ? dir / c.expected : dir.path();
        EXPECT_EQ(*got, want) << c.bbs_path;
    }
}

// A path without a drive gives a relative result, with the case found on disk, and the empty path
// gives "." and not an empty string.
TEST_F(resolver, relative_paths_start_at_the_current_directory) {
    cwd_guard here(dir.path());
    EXPECT_EQ(pf_resolve_path("files\\GAMES\\Doom.Zip"), std::optional<std::string>("FILES/Games/doom.zip"));
    EXPECT_EQ(pf_resolve_path("data\\dirs.dat"), std::optional<std::string>("DATA/dirs.dat"));
    EXPECT_EQ(pf_resolve_path(""), std::optional<std::string>("."));
}

TEST_F(resolver, drive_letter_case_and_empty_mapping) {
    env_guard c("AMBREL_DRIVE_E", dir.path().c_str());
    EXPECT_EQ(pf_resolve_path("e:\\DATA"), std::optional<std::string>(dir / "DATA"));
    // This guard replaces the value set by the first one while both are alive. A mapping set to
    // empty counts as no mapping, so E: must not end up at the root or the current directory.
    env_guard empty("AMBREL_DRIVE_E", "");
    EXPECT_FALSE(pf_resolve_path("E:\\DATA").has_value());
}

// Blanks go before the dot and at the end, and a dot with nothing after it goes too. The blank
// inside "my file.txt" is part of the name and stays.
TEST(plain_name, padded_names_lose_their_blanks_other_text_is_kept) {
    const std::pair<const char *, const char *> cases[] = {
        {"FILE    .ZIP", "FILE.ZIP"}, {"README  .   ", "README"}, {"SNIPPETS.ZIP", "SNIPPETS.ZIP"},
        {"A       .B  ", "A.B"},      {"        .   ", ""},       {"my file.txt", "my file.txt"},
        {"README", "README"},         {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(pf_plain_name(in), out) << in;
}

// The form the boxes and lines name a BBS path in: backslashes, directories
// in upper case, padded names plain, the file's own name in its case.
TEST(dos_form, names_a_bbs_path_as_the_sysop_knows_it) {
    // Only the part after the last separator keeps its case. "files/new/" ends in a separator, so
    // NEW counts as a directory and is raised as well.
    const std::pair<const char *, const char *> cases[] = {
        {"files/utils/Y       .ZIP", "FILES\\UTILS\\Y.ZIP"},
        {"FILES\\UTILS\\Y       .ZIP", "FILES\\UTILS\\Y.ZIP"},
        {"data/UTILS.dir", "DATA\\UTILS.dir"},
        {"c:\\bbs/data\\general.EXT", "C:\\BBS\\DATA\\general.EXT"},
        {"files/new/", "FILES\\NEW\\"},
        {"files/README  .   ", "FILES\\README"},
        {"/srv/bbs/dirs.dat", "\\SRV\\BBS\\dirs.dat"},
        {"files/utils/y.zip", "FILES\\UTILS\\y.zip"},
        {"my file.txt", "my file.txt"},
        {"", ""},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(pf_dos_form(in), out) << in;
}

TEST(case_folding, only_ascii_letters_fold) {
    EXPECT_TRUE(pf_same_ignoring_case("Doom.Zip", "DOOM.ZIP"));
    EXPECT_FALSE(pf_same_ignoring_case("\x81", "\x9a"));  // CP437 u-umlaut and U-umlaut stay distinct
    EXPECT_FALSE(pf_same_ignoring_case("ab", "abc"));
    EXPECT_EQ(pf_upper("caf\x82.zip"), "CAF\x82.ZIP");
}

// A ".." at the root stays there, so "/../x" is "/x". The closing separator is dropped except
// where it is the whole path.
TEST(host_paths, normal_form_drops_dots_and_double_separators) {
    const std::pair<const char *, const char *> cases[] = {
        {"/srv/bbs/DATA/../FILES/A/x", "/srv/bbs/FILES/A/x"},
        {"/srv//bbs/./DATA/", "/srv/bbs/DATA"},
        {"/../x", "/x"},
        {"/", "/"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(pf_normal_path(in), out) << in;
}

// Joining to an empty directory adds no separator, as "/x" would turn a relative name into an
// absolute one. A join does not resolve "..": that is left to pf_normal_path.
TEST(host_paths, join_and_parent_put_one_separator_between) {
    const std::tuple<const char *, const char *, const char *> joins[] = {
        {"/srv/bbs", "DATA", "/srv/bbs/DATA"},
        {"/srv/bbs/", "DATA", "/srv/bbs/DATA"},
        {"/", "x", "/x"},
        {"", "x", "x"},
        {"/srv", "..", "/srv/.."},
    };
    for (const auto &[dir, name, out] : joins) EXPECT_EQ(pf_join_path(dir, name), out) << dir << " + " << name;
    const std::pair<const char *, const char *> parents[] = {
        {"/srv/bbs/DATA/dirs.dat", "/srv/bbs/DATA"},
        {"/dirs.dat", "/"},
        {"dirs.dat", "."},
        {"DATA/dirs.dat", "DATA"},
    };
    for (const auto &[path, out] : parents) EXPECT_EQ(pf_parent_dir(path), out) << path;
}

// Both sides count in normal form: in the last row the base becomes /srv/bbs/DATA and the path
// /srv/bbs/DATA/x, leaving "x". In the third row nothing is shared, so the three parts of the base
// give three "..".
TEST(host_paths, relative_path_climbs_out_of_the_base_and_down_to_the_path) {
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"/srv/bbs/DATA/ALPHA.dir", "/srv/bbs/DATA", "ALPHA.dir"},
        {"/srv/bbs/FILES/A/ZETA.ZIP", "/srv/bbs/DATA", "../FILES/A/ZETA.ZIP"},
        {"/mnt/other disk/f.zip", "/srv/bbs/DATA", "../../../mnt/other disk/f.zip"},
        {"/srv/bbs/DATA", "/srv/bbs/DATA", "."},
        {"/srv//bbs/./DATA/x", "/srv/bbs/TMP/../DATA/", "x"},
    };
    for (const auto &[path, base, out] : cases) {
        EXPECT_EQ(pf_relative_path(path, base), out) << path << " from " << base;
        // Joined to the base again, it names the path in normal form.
        EXPECT_EQ(pf_normal_path(pf_join_path(base, pf_relative_path(path, base))), pf_normal_path(path)) << path;
    }
}

}  // namespace
