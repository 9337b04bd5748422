// Private work directories and their removal, which must never reach
// outside the directory removed.
#include "platform/directory.h"
#include "platform/write_gate.h"
#include "tools/samplebbs/scratch_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(PrivateDir, NewOwnDirectoryInsideTheParent) {
    scratch_dir dir;
    const auto a = pf_make_private_dir(dir.path(), "scan-");
    const auto b = pf_make_private_dir(dir.path() + "/", "scan-");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(fs::path(*a).parent_path(), fs::path(dir.path()));
    EXPECT_EQ(fs::path(*a).filename().string().rfind("scan-", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(a->c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(pf_make_private_dir(dir / "missing", "scan-"));
    EXPECT_FALSE(pf_make_private_dir("", "scan-"));
}

TEST(RemoveTree, RemovesEverythingInsideButNothingALinkPointsAt) {
    scratch_dir dir;
    const std::string outside_file = dir.write("outside/keep.txt", "keep");
    dir.write("outside/sub/deep.txt", "deep");
    const std::string tree = dir.mkdir("tree");
    dir.write("tree/a.txt", "a");
    dir.write("tree/sub/b.txt", "b");
    dir.write("tree/locked/c.txt", "c");
    ASSERT_EQ(symlink(outside_file.c_str(), (dir / "tree/link-to-file").c_str()), 0);
    ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "tree/link-to-dir").c_str()), 0);
    ASSERT_EQ(symlink((dir / "outside/sub").c_str(), (dir / "tree/sub/link-up").c_str()), 0);
    // Unpacked directories may come without write or search permission.
    ASSERT_EQ(chmod((dir / "tree/locked").c_str(), 0500), 0);
    ASSERT_EQ(chmod((dir / "tree/sub").c_str(), 0), 0);

    EXPECT_TRUE(pf_remove_tree(tree));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(read_whole_file(outside_file), "keep");
    EXPECT_EQ(read_whole_file(dir / "outside/sub/deep.txt"), "deep");
}

TEST(RemoveTree, LinkInPlaceOfTheDirectoryIsRefused) {
    scratch_dir dir;
    dir.write("real/x.txt", "x");
    ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    EXPECT_FALSE(pf_remove_tree(dir / "link"));
    EXPECT_EQ(read_whole_file(dir / "real/x.txt"), "x");
}

TEST(RemoveTree, MissingDirectoryCountsAsGone) {
    scratch_dir dir;
    EXPECT_TRUE(pf_remove_tree(dir / "never-made"));
    EXPECT_FALSE(pf_remove_tree(""));
}

// Each change of a removal failing in turn: the result says whether the
// tree is gone, nothing outside is touched, and the tree can be removed
// once the disk answers again.
TEST(RemoveTree, AFailedRemovalIsReportedAndStaysInside) {
    bool completed = false;
    for (unsigned long n = 1; n <= 30 && !completed; ++n) {
        SCOPED_TRACE("change " + std::to_string(n));
        scratch_dir dir;
        const std::string outside_file = dir.write("outside/keep.txt", "keep");
        const std::string tree = dir.mkdir("tree");
        dir.write("tree/a.txt", "a");
        dir.write("tree/sub/b.txt", "b");
        ASSERT_EQ(symlink(outside_file.c_str(), (dir / "tree/link").c_str()), 0);
        pf_gate_fail_at(n, EIO, pf_fault_repeat::once);
        const bool removed = pf_remove_tree(tree);
        const unsigned long failed = pf_gate_failed();
        pf_gate_reset();
        if (failed == 0) {
            EXPECT_TRUE(removed);
            completed = true;
            continue;
        }
        EXPECT_EQ(removed, !fs::exists(fs::symlink_status(tree)));
        EXPECT_EQ(read_whole_file(outside_file), "keep");
        EXPECT_TRUE(pf_remove_tree(tree));
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    }
    EXPECT_TRUE(completed);
}

TEST(PrivateDir, NoneWhenTheDiskRefusesIt) {
    scratch_dir dir;
    pf_gate_fail_at(1, EACCES, pf_fault_repeat::once);
    const auto made = pf_make_private_dir(dir.path(), "scan-");
    const int err = errno;
    pf_gate_reset();
    EXPECT_FALSE(made);
    EXPECT_EQ(err, EACCES);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
