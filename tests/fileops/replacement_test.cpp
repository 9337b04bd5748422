// Replacing a file piece by piece.
#include "platform/safe_replace.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// entries() counts whatever lies in the data directory apart from the target itself, so any file a
// replacement leaves behind shows up as a count above 0.
struct Replacement : ::testing::Test {
    temp_bbs bbs;
    fs::path file = bbs.root / "data" / "AREA.dir";
    std::size_t entries() const {
        std::size_t n = 0;
        // The comparison adds 1 for each path that differs from the target; it works because the
        // iterator is built from the target's own parent path, so both sides carry the same
        // prefix.
        for (auto &e : fs::directory_iterator(file.parent_path())) n += e.path() != file;
        return n;
    }
};

}  // namespace

TEST_F(Replacement, PiecesCommittedReplaceTheFileWhole) {
    write_text(file, "the old content, longer than the new");
    // An unusual mode, so that finding it again after the commit means it was carried over from
    // the old file.
    fs::permissions(file, fs::perms(0604));
    pf_replacement r;
    ASSERT_TRUE(r.begin(file.string()));
    ASSERT_TRUE(r.write("new ", 4));
    ASSERT_TRUE(r.write("content", 7));
    EXPECT_EQ(r.length(), 11);
    EXPECT_EQ(text_of(read_file(file)), "the old content, longer than the new") << "untouched until the commit";
    ASSERT_TRUE(r.commit());
    EXPECT_EQ(text_of(read_file(file)), "new content");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0604));
    EXPECT_EQ(entries(), 0u);
}

TEST_F(Replacement, LeftUncommittedItLeavesNoTrace) {
    write_text(file, "old");
    {
        // The inner block ends the object's life without a commit, so its destructor has run
        // before the checks below it.
        pf_replacement r;
        ASSERT_TRUE(r.begin(file.string()));
        ASSERT_TRUE(r.write("partial", 7));
        EXPECT_EQ(entries(), 1u) << "the new content lies beside the file";
    }
    EXPECT_EQ(text_of(read_file(file)), "old");
    EXPECT_EQ(entries(), 0u);
}

TEST_F(Replacement, ANewFileIsCreatedAtCommit) {
    const fs::path fresh = bbs.root / "data" / "NEW.EXT";
    pf_replacement r;
    ASSERT_TRUE(r.begin(fresh.string()));
    EXPECT_FALSE(fs::exists(fresh));
    ASSERT_TRUE(r.write("x", 1));
    ASSERT_TRUE(r.commit());
    EXPECT_EQ(text_of(read_file(fresh)), "x");
}

TEST_F(Replacement, NoFileTakesTheReplacementOfADirectory) {
    fs::create_directory(file);
    pf_replacement r;
    EXPECT_FALSE(r.begin(file.string()));
    // After a failed begin there is nothing to commit, and commit has to say so.
    EXPECT_FALSE(r.commit());
}

TEST_F(Replacement, AWriteThatFailsKeepsTheOldFile) {
    write_text(file, "old content");
    const int code = in_child(
        [&] {
            pf_replacement r;
            if (!r.begin(file.string())) return 2;
            // The write of 4096 bytes is expected to fail under the 1024 given to in_child. Return
            // code 2 means begin failed, 1 that the write or the commit succeeded, 0 that both
            // were refused.
            const std::string big(4096, 'b');
            bool wrote = r.write(big.data(), big.size());
            return !wrote && !r.commit() ? 0 : 1;
        },
        1024);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text_of(read_file(file)), "old content");
    EXPECT_EQ(entries(), 0u);
}
