// The saved place to come back to, private work directories and their
// removal, which must never reach outside the directory removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/child.h"
#include "platform/directory.h"
#include "platform/system.h"
#include "tools/samplebbs/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(SavedPlace, ComesBackToTheSameDirectoryEvenWhenRenamed) {
    scratch_dir dir;
    dir.mkdir("before");
    dir.mkdir("elsewhere");
    // Comes before the saved place, which has to be made while "before" is the current directory.
    cwd_guard keep(dir / "before");
    pf_saved_place place;
    ASSERT_TRUE(place.valid());
    fs::current_path(dir / "elsewhere");
    fs::rename(dir / "before", dir / "after");
    ASSERT_TRUE(place.restore());
    // The old path no longer exists after the rename, so a place remembered as a path could not
    // come back; it has to follow the directory itself.
    EXPECT_EQ(fs::current_path(), fs::path(dir / "after"));
}

TEST(PrivateDir, NewOwnDirectoryInsideTheParent) {
    scratch_dir dir;
    const auto a = pf_make_private_dir(dir.path(), "scan-");
    // A parent with a trailing slash must work too, and the same prefix used twice must give two
    // different directories.
    const auto b = pf_make_private_dir(dir.path() + "/", "scan-");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(fs::path(*a).parent_path(), fs::path(dir.path()));
    // Searching backwards from position 0 can match only at the start, so 0 means the name begins
    // with the prefix.
    EXPECT_EQ(fs::path(*a).filename().string().rfind("scan-", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(a->c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A missing parent is not created, and an empty one is refused.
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
    // Mode 0 has to come last: once it is set, an ordinary user can no longer create the link
    // inside. Removal must first regain access to both directories.
    ASSERT_EQ(chmod((dir / "tree/sub").c_str(), 0), 0);

    EXPECT_TRUE(pf_remove_tree(tree));
    // Looks at the name itself without following it, so even a dangling link left there would
    // count as existing.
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
    // Nothing to remove is success, but an empty path is an error.
    EXPECT_TRUE(pf_remove_tree(dir / "never-made"));
    EXPECT_FALSE(pf_remove_tree(""));
}

}  // namespace
