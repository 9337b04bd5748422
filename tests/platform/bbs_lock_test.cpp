// The locks on BBS files and the check for files other programs have open,
// against a second process that holds a lock, has a file open or holds an
// fcntl lock or flock on it, as another Ambrel process, a BBS node or a
// tosser would.
#include "platform/bbs_lock.h"
#include "platform/file.h"
#include "platform/open_check.h"
#include "tests/support/child_process.h"
#include "tests/support/other_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct LockTest : ::testing::Test {
    fs::path dir;
    std::string dir_file, ext_file;
    void SetUp() override {
        char templ[] = "/tmp/ambrel-lock-XXXXXX";
        dir = ::mkdtemp(templ);
        dir_file = (dir / "ALPHA.dir").string();
        ext_file = (dir / "ALPHA.EXT").string();
        std::ofstream(dir_file) << "records";
        pf_lock_wait_ms = 300;
    }
    void TearDown() override {
        pf_lock_wait_ms = 3000;
        pf_open_check_proc_only(false);
        fs::remove_all(dir);
    }
    std::function<void()> locks_directory(int how) const { return ::locks_directory(dir.string(), how); }
};

std::string user_name() {
    const struct passwd *pw = ::getpwuid(::geteuid());
    return pw ? pw->pw_name : std::to_string(::geteuid());
}

long elapsed_ms(std::chrono::steady_clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

TEST_F(LockTest, AnExclusiveLockElsewhereBlocksEveryLockUntilItIsLetGo) {
    other_process other(locks_directory(LOCK_EX));
    for (const pf_lock_kind kind : {pf_lock_kind::shared, pf_lock_kind::exclusive}) {
        pf_bbs_lock lock;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(lock.acquire({dir_file}, kind));
        EXPECT_GE(elapsed_ms(start), 250) << "waited about pf_lock_wait_ms";
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(lock.blocked, dir_file);
        EXPECT_EQ(lock.holder.pid, other.pid) << "the holder is named";
        EXPECT_FALSE(lock.holder.name.empty());
        EXPECT_EQ(lock.holder.user, user_name()) << "and its user";
        EXPECT_NE(pf_holder_text(lock.holder).find("(pid " + std::to_string(other.pid) + ", user " + user_name() + ")"),
                  std::string::npos)
            << pf_holder_text(lock.holder);
    }
    other.let_go();
    pf_bbs_lock lock;
    EXPECT_TRUE(lock.acquire({dir_file, ext_file}, pf_lock_kind::exclusive));
    EXPECT_TRUE(lock.held());
}

TEST_F(LockTest, ReadersShareWritersDoNot) {
    other_process reader(locks_directory(LOCK_SH));
    pf_bbs_lock shared, exclusive;
    EXPECT_TRUE(shared.acquire({dir_file}, pf_lock_kind::shared));
    shared.release();
    EXPECT_FALSE(exclusive.acquire({dir_file}, pf_lock_kind::exclusive));
    EXPECT_EQ(exclusive.holder.pid, reader.pid);
}

TEST_F(LockTest, AKilledHolderLeavesNothingThatBlocks) {
    other_process other(locks_directory(LOCK_EX));
    other.kill();
    pf_bbs_lock lock;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(lock.acquire({dir_file}, pf_lock_kind::exclusive));
    EXPECT_LT(elapsed_ms(start), 100);
    // Nothing but the lock file was created for the lock.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::is_regular_file(dir / pf_lock_file_name));
}

TEST(HolderText, NamesWhatIsKnownOfTheHolder) {
    const struct {
        pf_holder holder;
        const char *text;
    } cases[] = {
        {{0, "", ""}, "another program"},
        {{0, "tosser", "fido"}, "another program"},
        {{17, "", ""}, "pid 17"},
        {{17, "", "fido"}, "pid 17 (user fido)"},
        {{17, "tosser", ""}, "tosser (pid 17)"},
        {{17, "tosser", "fido"}, "tosser (pid 17, user fido)"},
    };
    for (const auto &c : cases) EXPECT_EQ(pf_holder_text(c.holder), c.text);
}

// Only an account that can write the BBS can hold up a change: the lock
// file can be opened (and so locked) only by the classes of account that may
// write the directory, and an flock on the directory itself is no lock.
TEST_F(LockTest, AnAccountThatCannotWriteTheBbsHoldsNoLockUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another account";
    for (const unsigned dir_mode : {0755u, 0775u, 0757u}) {
        SCOPED_TRACE(dir_mode);
        fs::permissions(dir, fs::perms(dir_mode));
        fs::remove(dir / pf_lock_file_name);
        {
            pf_bbs_lock reading;
            ASSERT_TRUE(reading.acquire({dir_file}, pf_lock_kind::shared));
            EXPECT_FALSE(fs::exists(dir / pf_lock_file_name)) << "a reader makes no lock file";
            pf_bbs_lock first;  // a change makes it
            ASSERT_TRUE(first.acquire({dir_file}, pf_lock_kind::exclusive));
        }
        struct stat st;
        ASSERT_EQ(::stat((dir / pf_lock_file_name).c_str(), &st), 0);
        const unsigned writers = dir_mode & 0222;
        EXPECT_EQ(st.st_mode & 0777, writers | (writers << 1)) << "read and write exactly where the directory is written";
        if (dir_mode & 0002) continue;  // everyone may write the BBS there
        other_process reader(as_nobody(flocks_all_it_can(dir.string())));
        ASSERT_GT(reader.pid, 0);
        pf_bbs_lock lock;
        EXPECT_TRUE(lock.acquire({dir_file}, pf_lock_kind::exclusive)) << "holder: " << pf_holder_text(lock.holder);
    }
    fs::permissions(dir, fs::perms(0700));
}

// An account that cannot open the lock file for writing takes no lock, and
// reads as it finds the files.
TEST_F(LockTest, AnAccountThatCannotWriteTheDirectoryReadsWithoutALock) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another account";
    fs::permissions(dir, fs::perms(0755));
    other_process writer(locks_directory(LOCK_EX));
    const std::string file = dir_file;
    const int code = in_child(
        [&] {
            pf_bbs_lock lock;
            if (!lock.acquire({file}, pf_lock_kind::shared)) return 1;
            return fs::exists(dir / pf_lock_file_name) ? 0 : 2;
        },
        0, true);
    EXPECT_EQ(code, 0);
}

// Locks of one process nest: the file stays locked until the last is let
// go, exclusively while any exclusive one is held.
TEST_F(LockTest, NestedLocksOfOneProcessHoldUntilTheLastIsLetGo) {
    auto others_try = [&](int how) {
        const std::string d = dir.string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open((d + "/" + pf_lock_file_name).c_str(), O_RDWR);
            ::_exit(fd >= 0 && ::flock(fd, how | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    pf_bbs_lock outer, inner;
    ASSERT_TRUE(inner.acquire({ext_file}, pf_lock_kind::exclusive));  // the first change makes the lock file
    inner.release();
    ASSERT_TRUE(outer.acquire({dir_file}, pf_lock_kind::shared));
    ASSERT_TRUE(inner.acquire({ext_file}, pf_lock_kind::exclusive));
    EXPECT_FALSE(others_try(LOCK_SH));
    inner.release();
    EXPECT_TRUE(others_try(LOCK_SH)) << "back to shared";
    EXPECT_FALSE(others_try(LOCK_EX)) << "still held";
    outer.release();
    EXPECT_TRUE(others_try(LOCK_EX));
}

TEST_F(LockTest, TheChecksSwitchedOffTakeNoLock) {
    other_process other(locks_directory(LOCK_EX));
    pf_lock_checks_enabled(false);
    pf_bbs_lock lock;
    const bool got = lock.acquire({dir_file}, pf_lock_kind::exclusive);
    const bool free = !pf_file_in_use({dir_file});
    pf_lock_checks_enabled(true);
    EXPECT_TRUE(got && lock.held());
    EXPECT_TRUE(free);
}

// ---------------------------------------------------------------- open files

struct OpenCheckTest : LockTest, ::testing::WithParamInterface<bool> {
    void SetUp() override {
        LockTest::SetUp();
        pf_open_check_proc_only(GetParam());
    }
};

TEST_P(OpenCheckTest, AFileAnotherProcessHasOpenForWritingIsInUseUntilItIsClosed) {
    EXPECT_FALSE(pf_file_in_use({dir_file, ext_file})) << "nobody has it; a missing file is not in use";
    {
        other_process other(opens_for_writing(dir_file));
        const auto user = pf_file_in_use({ext_file, dir_file});
        ASSERT_TRUE(user);
        EXPECT_EQ(user->bbs_path, dir_file);
        EXPECT_EQ(user->holder.pid, other.pid);
        EXPECT_FALSE(user->holder.name.empty());
        EXPECT_EQ(user->holder.user, user_name());
    }
    EXPECT_FALSE(pf_file_in_use({dir_file}));
}

// A reader cannot change the file and keeps reading the old one after a
// replacement: its descriptor, its read lock or its flock is no reason to
// wait. A write lock is, and names its process.
TEST_P(OpenCheckTest, OnlyWhatCanWriteTheFileIsInUse) {
    const std::string path = dir_file;
    const struct {
        const char *what;
        std::function<void()> hold;
        bool in_use;
    } cases[] = {
        {"opened for reading", opens(path), false},
        {"flock on a reading descriptor", [path] {
             const int fd = ::open(path.c_str(), O_RDONLY);
             if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(3);
         }, false},
        {"fcntl read lock", [path] {
             const int fd = ::open(path.c_str(), O_RDONLY);
             struct flock fl {};
             fl.l_type = F_RDLCK;
             fl.l_whence = SEEK_SET;
             if (fd < 0 || ::fcntl(fd, F_SETLK, &fl) != 0) ::_exit(3);
         }, false},
        {"opened for writing only", [path] {
             if (::open(path.c_str(), O_WRONLY) < 0) ::_exit(3);
         }, true},
        {"fcntl write lock", [path] {
             const int fd = ::open(path.c_str(), O_RDWR);
             struct flock fl {};
             fl.l_type = F_WRLCK;
             fl.l_whence = SEEK_SET;
             if (fd < 0 || ::fcntl(fd, F_SETLK, &fl) != 0) ::_exit(3);
         }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        other_process other(c.hold);
        const auto user = pf_file_in_use({dir_file});
        EXPECT_EQ(user.has_value(), c.in_use);
        if (user && c.in_use) {
            EXPECT_EQ(user->holder.pid, other.pid) << "the writer is named";
        }
    }
    EXPECT_FALSE(pf_file_in_use({dir_file}));
}

TEST_P(OpenCheckTest, ThisProcesssOwnDescriptorsDoNotCount) {
    const int fd = ::open(dir_file.c_str(), O_RDWR);
    EXPECT_FALSE(pf_file_in_use({dir_file}));
    ::close(fd);
}

// An open by another process while the lease is held breaks the lease with
// a signal, which must not end this process.
TEST_F(LockTest, OpensElsewhereDuringTheLeaseDoNotEndTheProcess) {
    const std::string path = dir_file;
    const pid_t opener = ::fork();
    if (opener == 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd >= 0) ::close(fd);
        }
        ::_exit(0);
    }
    int answers = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < end) {
        pf_file_in_use({dir_file});
        ++answers;
    }
    ::waitpid(opener, nullptr, 0);
    EXPECT_GT(answers, 100);
}

// Another Ambrel process's open-file check holds a lease for a moment; a
// file opened then (the file layer opens without blocking) is opened once
// the lease is given back, not taken as missing.
TEST_F(LockTest, AFileUnderAMomentsLeaseElsewhereStillOpens) {
    const std::string path = dir_file;
    other_process other([path] {
        std::signal(SIGIO, SIG_IGN);
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) ::_exit(3);
        ::ualarm(30000, 0);  // ended 30 ms on by SIGALRM, which gives the lease back
    });
    pf_file f = pf_open(path, pf_mode::read_only);
    EXPECT_TRUE(f.is_open());
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenCheckTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "proc" : "lease"; });
