// Looking a record's extended description up on disk: the first sound entry
// of its padded form, a missing file an empty one that stays missing, a file
// that may not be written told as not opened. (The changes to the file are
// plan steps: tests/change/change_apply_ext_test.cpp.)
#include "app/bbsdata/ext_lookup.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
const std::string A = "ALPHA   .ZIP", B = "BRAVO   .ZIP", C = "CHARLIE .TXT";

struct ExtLookup : ::testing::Test {
    temp_bbs bbs;
    void SetUp() override { bbs.add_area("SRC"); }
    fs::path ext() const { return bbs.ext_file(0); }
    // The lookup, with whether it opened the file.
    std::pair<std::optional<std::string>, bool> find(const std::string &name) const {
        bool opened = false;
        std::optional<std::string> text = ext_find_same_file(bbs.config, name, bbs.areas[0], &opened);
        return {text, opened};
    }
};
}  // namespace

TEST_F(ExtLookup, FindsTheFirstSoundEntryOfThePaddedForm) {
    bytes damaged = ext_entry_bytes(B, std::string(20000, 'x'));  // too long: damaged
    write_file(ext(), concat({ext_entry_bytes(A, "about a"), damaged, ext_entry_bytes(B, "first b\r\n"),
                              ext_entry_bytes(B, "second b"), ext_entry_bytes(C, ""),
                              ext_entry_bytes("delta.txt", "stored unpadded")}));
    struct row {
        std::string name;
        std::optional<std::string> text;
    } rows[] = {
        {B, "first b\r\n"},
        {C, ""},
        {"DELTA   .TXT", "stored unpadded"},
        {"charlie.txt", ""},
        {"DELTA   .   ", std::nullopt},
    };
    for (const row &r : rows) {
        EXPECT_EQ(find(r.name), std::make_pair(r.text, true)) << r.name;
    }
}

TEST_F(ExtLookup, NeverWritesTheFile) {
    EXPECT_EQ(find(A), std::make_pair(std::optional<std::string>(), true)) << "a missing file is an empty one";
    EXPECT_FALSE(fs::exists(ext())) << "and stays missing";
    EXPECT_TRUE(fs::is_empty(bbs.root / "data"));

    const bytes image = concat({ext_entry_bytes(A, "a"), bytes(7, 'J')});  // an unreadable end too
    write_file(ext(), image);
    const ino_t before = inode_of(ext());
    EXPECT_EQ(find(A).first, std::optional<std::string>("a"));
    EXPECT_EQ(find(B).first, std::nullopt);
    EXPECT_EQ(inode_of(ext()), before);
    EXPECT_EQ(read_file(ext()), image);
}

TEST_F(ExtLookup, AFileThatMayNotBeChangedIsNotOpened) {
    write_file(ext(), ext_entry_bytes(A, "a"));
    bbs.open_to_all();
    fs::permissions(ext(), fs::perms(0444));
    const int code = in_child([&] { return find(A) == std::make_pair(std::optional<std::string>(), false) ? 0 : 1; },
                              0, true);
    EXPECT_EQ(code, 0) << "a read-only file";

    fs::remove(ext());
    fs::create_directory(ext());
    EXPECT_EQ(find(A), std::make_pair(std::optional<std::string>(), false)) << "a directory in its place";
}
