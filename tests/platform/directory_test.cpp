// Private work directories and their removal, which must never reach
// outside the directory removed.
#include "platform/child.h"
#include "platform/directory.h"
#include "platform/system.h"
#include "platform/temp_files.h"
#include "platform/write_gate.h"
#include "tools/samplebbs/scratch_dir.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A private directory is among the temporaries a fatal signal removes,
// until pf_remove_tree has removed it.
TEST(PrivateDir, TheEndOfTheProgramRemovesItWithEverythingInIt) {
    scratch_dir dir;
    const std::string outside_file = dir.write("outside/keep.txt", "keep");
    const std::optional<std::string> tree = pf_make_private_dir(dir.path(), "work-");
    ASSERT_TRUE(tree);
    // More entries than one raw read of the listing holds.
    const std::string in_tree = fs::path(*tree).filename().string() + "/";
    for (int i = 0; i < 300; ++i) dir.write(in_tree + "file-with-a-long-name-" + std::to_string(i), "x");
    dir.write(in_tree + "sub/deeper/b.txt", "b");
    ASSERT_EQ(symlink(outside_file.c_str(), (fs::path(*tree) / "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink((dir / "outside").c_str(), (fs::path(*tree) / "sub/link-to-dir").c_str()), 0);
    ASSERT_EQ(chmod((fs::path(*tree) / "sub/deeper").c_str(), 0500), 0);
    ASSERT_EQ(chmod((fs::path(*tree) / "sub").c_str(), 0), 0);

    pf_temp_remove_all();
    EXPECT_FALSE(fs::exists(fs::symlink_status(*tree)));
    EXPECT_EQ(read_whole_file(outside_file), "keep");

    // Once removed the ordinary way it is forgotten: a later directory of
    // that name is not the program's.
    const std::optional<std::string> second = pf_make_private_dir(dir.path(), "work-");
    ASSERT_TRUE(second);
    EXPECT_TRUE(pf_remove_tree(*second));
    fs::create_directories(*second);
    pf_temp_remove_all();
    EXPECT_TRUE(fs::exists(*second));
}

// The fatal-signal path while a child works in a private directory: the
// child is ended and reaped, then the directory goes.
TEST(PrivateDir, ASignalWhileAChildRunsEndsTheChildAndRemovesTheDirectory) {
    scratch_dir dir;
    const pid_t pid = fork();
    if (pid == 0) {
        const std::optional<std::string> work = pf_make_private_dir(dir.path(), "scan-");
        if (!work || !pf_set_cwd(*work)) _exit(10);
        std::signal(SIGALRM, [](int) {
            pf_end_running_child();
            pf_temp_remove_all();
            _exit(20);
        });
        alarm(1);
        pf_run_command("echo unpacked >file.txt; exec sleep 30");
        _exit(30);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 20) << "the handler did not end the run";
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the private directory was left";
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

namespace {

// A finished directory put at a target: what stands there is the old one or
// the new one at every change, and a failure leaves the old one whole.
std::string made_beside(const scratch_dir &dir, const std::string &content) {
    const auto made = pf_make_private_dir(dir.path(), ".out.new-");
    if (!made) return {};
    write_whole_file(*made + "/page.html", content);
    return *made;
}

TEST(PutDirInPlace, NewTargetOrTheOldOneReplacedWithTheRightsGiven) {
    scratch_dir dir;
    const std::string first = made_beside(dir, "one");
    ASSERT_EQ(pf_put_dir_in_place(first, dir / "out", 0755), 0);
    EXPECT_EQ(read_whole_file(dir / "out/page.html"), "one");
    struct stat st;
    ASSERT_EQ(stat((dir / "out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    dir.write("out/stale.html", "old");
    const std::string second = made_beside(dir, "two");
    ASSERT_EQ(pf_put_dir_in_place(second, dir / "out", 0755), 0);
    EXPECT_EQ(read_whole_file(dir / "out/page.html"), "two");
    EXPECT_FALSE(fs::exists(dir / "out/stale.html"));
    // Nothing is left beside it: the old directory is gone.
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out"});
}

TEST(PutDirInPlace, AFileInThePlaceIsNeverReplaced) {
    scratch_dir dir;
    dir.write("out", "a file");
    const std::string made = made_beside(dir, "new");
    EXPECT_EQ(pf_put_dir_in_place(made, dir / "out", 0755), ENOTDIR);
    EXPECT_EQ(read_whole_file(dir / "out"), "a file");
    EXPECT_EQ(read_whole_file(made + "/page.html"), "new");
    EXPECT_TRUE(pf_remove_tree(made));
}

TEST(PutDirInPlace, EachChangeFailingLeavesTheOldOneWhole) {
    bool completed = false;
    for (unsigned long n = 1; n <= 20 && !completed; ++n) {
        SCOPED_TRACE("change " + std::to_string(n));
        scratch_dir dir;
        dir.write("out/page.html", "old");
        const std::string made = made_beside(dir, "new");
        pf_gate_fail_at(n, EIO, pf_fault_repeat::always);
        const int err = pf_put_dir_in_place(made, dir / "out", 0755);
        const unsigned long failed = pf_gate_failed();
        pf_gate_reset();
        const std::string now = read_whole_file(dir / "out/page.html");
        if (failed == 0) {
            EXPECT_EQ(err, 0);
            EXPECT_EQ(now, "new");
            completed = true;
        } else if (err != 0) {
            EXPECT_EQ(now, "old");
            EXPECT_EQ(read_whole_file(made + "/page.html"), "new");
        } else {
            // Only the removal of the old one failed: the new one is in place.
            EXPECT_EQ(now, "new");
        }
    }
    EXPECT_TRUE(completed);
}

}  // namespace
