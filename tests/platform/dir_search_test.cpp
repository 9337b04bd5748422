/*
 * Checks how DOS masks and names in any case find entries in a host directory, both by single
 * searches and by listings that are read once and then asked about many names. The mask and
 * short-name tests are tables over plain strings and touch no disk. The others build a scratch
 * tree with links, directories and names that differ only in case. One listing test takes its
 * expected answers from pf_is_regular_file and pf_resolve_path, so the listing and those functions
 * have to keep the same rules. Tests that use BBS paths enter the scratch directory first, because
 * the paths are relative to it.
 */
#include "platform/dir_search.h"
#include "platform/file.h"
#include "platform/path.h"

#include <cstring>
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace {

TEST(mask_match, dos_masks_on_short_and_long_names) {
    // An 8.3 name is compared field by field with blanks as padding. "A?.*" takes "A" because the
    // "?" meets a blank, but refuses "ABC" because the mask has run out where the "C" stands.
    // "AB*" leaves the extension blank, so "AB.TXT" fails and "ABXY" passes.
    struct {
        const char *mask, *name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "doom.zip", true},
        {"*.ZIP", "doom.zip", true},
        {"*.ZIP", "doom.zap", false},
        {"*.Z?P", "doom.zap", true},
        {"A?.*", "A", true},  // "?" matches the padding
        {"A?.*", "ABC", false},
        {"AB*.*", "ABCDEFGH.TXT", true},
        {"AB*", "AB.TXT", false},  // no extension in the mask: only names without one
        {"AB*", "ABXY", true},
        {"????????.???", "X.Y", true},
        {"DOOM.ZIP", "DOOM.ZIP", true},
        {"DOOM.ZIP", "DOOM2.ZIP", false},
        // Names without an 8.3 form are matched as plain patterns.
        {"*.*", "long file name.text", true},
        {"*.*", "a.tar.gz", true},
        {"*.TXT", "notes.text", false},
        {"*.ZIP", "my game.zip", true},
        {"*.*", "verylongname", true},
        // A "*" in the name does not stop the mask's "*" from matching it.
        {"*", "*\n", true},
        {"*.*", "*x y", true},
        {"*B", "*aB", true},
        {"a*b", "a*xb", true},
        {"*c", "**b", false},
    };
    for (const auto &c : cases) EXPECT_EQ(pf_mask_match(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(short_name, eight_three_forms) {
    // The base needs one to eight characters and the extension takes at most three, with
    // "12345678.123" just at the limit. A blank, a "+", a second dot, or a dot at the start or end
    // rules a name out.
    const std::pair<const char *, bool> cases[] = {
        {"DOOM.ZIP", true},   {"readme", true},    {"A.B", true},          {"TOOLONGNAME.ZIP", false},
        {"A.ZIPX", false},    {"a.tar.gz", false}, {"my file.zip", false}, {".profile", false},
        {"NAME.", false},     {"A+B.ZIP", false},  {"", false},            {"12345678.123", true},
    };
    for (const auto &[name, ok] : cases) EXPECT_EQ(pf_is_short_name(name), ok) << name;
}

TEST(find_files, regular_visible_matching_files_sorted) {
    scratch_dir dir;
    dir.write("FILES/b.zip", "12345");
    dir.write("FILES/A.ZIP", "1");
    dir.write("FILES/notes.txt", "1");
    dir.write("FILES/.hidden.zip", "1");
    dir.mkdir("FILES/DIR.ZIP");
    // A link counts by what it leads to: link.zip is found as a regular file, while dangle.zip
    // leads nowhere and is left out.
    std::filesystem::create_symlink("b.zip", dir / "FILES/link.zip");
    std::filesystem::create_symlink("gone.zip", dir / "FILES/dangle.zip");
    cwd_guard here(dir.path());

    auto found = pf_find_files("files\\*.ZIP");
    std::vector<std::string> names;
    for (const auto &e : found) names.push_back(e.name);
    // Capitals sort before small letters, so A.ZIP comes first. The hidden file and the directory
    // DIR.ZIP match the mask but are not given.
    EXPECT_EQ(names, (std::vector<std::string>{"A.ZIP", "b.zip", "link.zip"}));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].size, 5u);

    // The four are A.ZIP, b.zip, link.zip and notes.txt.
    EXPECT_EQ(pf_find_files("FILES\\*.*").size(), 4u);
    // A path that ends in the backslash has no mask, and finds nothing rather than everything.
    EXPECT_TRUE(pf_find_files("FILES\\").empty());
    EXPECT_TRUE(pf_find_files("NOWHERE\\*.*").empty());
}

TEST(dir_listing, answers_as_the_file_system_does) {
    scratch_dir dir;
    dir.write("area/doom.zip", "x");
    dir.write("area/TETRIS.ZIP", "x");
    dir.write("area/Chess.zip", "x");
    // This pair differs only in case, so a third spelling such as "chess.zip" makes the lookup
    // choose between them.
    dir.write("area/CHESS.ZIP", "x");
    dir.mkdir("area/SUBDIR.ZIP");
    dir.mkdir("area/Mixed");
    dir.write("area/MIXED", "x");  // exact "Mixed" is the directory
    std::filesystem::create_symlink("doom.zip", dir / "area/link.zip");
    std::filesystem::create_symlink("nothing", dir / "area/dangle.zip");
    std::filesystem::create_symlink("SUBDIR.ZIP", dir / "area/dirlink");

    pf_dir_listing listing = pf_dir_listing::of_host_dir(dir / "area");
    const char *names[] = {"doom.zip", "DOOM.ZIP", "Doom.Zip", "tetris.zip", "chess.zip", "CHESS.ZIP",
                           "SUBDIR.ZIP", "Mixed", "mixed", "MIXED", "link.zip", "LINK.ZIP", "dangle.zip",
                           "dirlink", "missing.zip", ".", "..", ""};
    for (const char *name : names) {
        // The expected answer comes from the file system itself, except that an empty name is set
        // down as absent without asking.
        bool expected = *name && pf_is_regular_file(dir / "area" + "/" + name);
        EXPECT_EQ(listing.file_present(name), expected) << name;
    }
    EXPECT_TRUE(listing.file_present("DOOM.ZIP"));
    // An exact match wins even when it is a directory, so the file MIXED does not stand in for it.
    EXPECT_FALSE(listing.file_present("Mixed"));
    EXPECT_TRUE(listing.file_present("mixed"));  // folds to the smallest variant, the file MIXED

    EXPECT_EQ(pf_dir_listing::of_host_dir(dir / "none").size(), 0u);

    // The entry each name reaches is the last component the resolver gives
    // when that names an entry.
    for (const char *name : names) {
        // These names are no entries of the directory, so the last component of their resolved
        // path says nothing about the listing.
        if (!*name || !std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
        const auto resolved = pf_resolve_path(dir / "area" + "/" + name);
        // symlink_status looks at the link and not its target, so dangle.zip counts as an entry
        // here although file_present denies it.
        const bool there = resolved && std::filesystem::exists(std::filesystem::symlink_status(*resolved));
        const std::string want = there ? std::filesystem::path(*resolved).filename().string() : "";
        const std::string *entry = listing.entry_for(name);
        // A null entry is compared as an empty string, which is also what "want" holds for a name
        // that reaches nothing.
        EXPECT_EQ(entry ? *entry : "", want) << name;
    }
    ASSERT_NE(listing.entry_for("chess.ZIP"), nullptr);
    EXPECT_EQ(*listing.entry_for("chess.ZIP"), "CHESS.ZIP") << "the smallest variant";
    EXPECT_EQ(listing.entry_for(""), nullptr);
}

// A listing with files answers the same, and also gives every regular file
// with its size, the entry a name finds, and why a directory was not listed.
TEST(dir_listing, with_files_keeps_sizes_and_the_reason) {
    scratch_dir dir;
    dir.write("area/doom.zip", "12345");
    dir.write("area/EMPTY.TXT", "");
    dir.write("area/.hidden", "xy");
    dir.write("area/Chess.zip", "abc");
    dir.write("area/CHESS.ZIP", "abcdefg");
    dir.mkdir("area/SUBDIR.ZIP");
    dir.write("plain", "a file");
    // Each size is written into the name: F0 is empty and F599 has 599 bytes.
    for (int i = 0; i < 600; ++i) dir.write("big/F" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'x'));
    cwd_guard here(dir.path());

    pf_dir_listing listing = pf_dir_listing::with_files_of_bbs_dir("AREA\\");
    EXPECT_EQ(listing.error(), 0);
    std::map<std::string, std::uint64_t> files;
    // The map puts the names in order, so the test asks nothing of the order of files(). The
    // hidden file is included, unlike in pf_find_files, and the directory is not.
    for (const pf_dir_entry &e : listing.files()) files[e.name] = e.size;
    EXPECT_EQ(files, (std::map<std::string, std::uint64_t>{
                         {".hidden", 2}, {"CHESS.ZIP", 7}, {"Chess.zip", 3}, {"EMPTY.TXT", 0}, {"doom.zip", 5}}));
    for (const char *name : {"DOOM.ZIP", "chess.zip", "Chess.zip", "SUBDIR.ZIP", "none", ""}) {
        // find_file gives null exactly where file_present says no, so SUBDIR.ZIP yields null
        // although an entry of that name exists.
        const pf_dir_entry *found = listing.find_file(name);
        EXPECT_EQ(found != nullptr, listing.file_present(name)) << name;
        EXPECT_EQ(listing.file_present(name), pf_dir_listing::of_bbs_dir("AREA\\").file_present(name)) << name;
    }
    EXPECT_EQ(listing.find_file("DOOM.ZIP")->name, "doom.zip");
    EXPECT_EQ(listing.find_file("chess.zip")->size, 7u);  // the smallest variant, CHESS.ZIP
    EXPECT_EQ(listing.find_file("Chess.zip")->size, 3u);  // the exact one first

    // Sizes taken on several threads are each file's own.
    pf_dir_listing big = pf_dir_listing::with_files_of_bbs_dir("big\\");
    ASSERT_EQ(big.files().size(), 600u);
    // Without its "F" the name must equal the size, as "37" for F37, so a size stored with the
    // wrong entry shows up.
    for (const pf_dir_entry &e : big.files()) EXPECT_EQ(std::to_string(e.size), e.name.substr(1)) << e.name;

    // The reason tells a missing directory from a path that is a plain file, and the list of files
    // stays empty.
    EXPECT_EQ(pf_dir_listing::with_files_of_bbs_dir("none\\").error(), ENOENT);
    EXPECT_EQ(pf_dir_listing::with_files_of_bbs_dir("plain\\").error(), ENOTDIR);
    EXPECT_EQ(pf_dir_listing::with_files_of_bbs_dir("Q:\\").error(), ENOENT);  // a drive not mapped
    EXPECT_TRUE(pf_dir_listing::with_files_of_bbs_dir("none\\").files().empty());
}

}  // namespace
