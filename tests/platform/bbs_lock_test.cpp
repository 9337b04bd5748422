// The locks on BBS files and the check for files other programs have open,
// against a second process that holds a lock, has a file open or holds an
// fcntl lock or flock on it, as another Ambrel process, a BBS node or a
// tosser would.
#include "platform/bbs_lock.h"
#include "platform/file.h"
#include "platform/open_check.h"
#include "tests/support/other_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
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
        EXPECT_NE(pf_holder_text(lock.holder).find("(pid " + std::to_string(other.pid) + ")"), std::string::npos);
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
    // Nothing was created for the lock: the directory holds only the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Locks of one process nest: the file stays locked until the last is let
// go, exclusively while any exclusive one is held.
TEST_F(LockTest, NestedLocksOfOneProcessHoldUntilTheLastIsLetGo) {
    auto others_try = [&](int how) {
        const std::string d = dir.string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
            ::_exit(fd >= 0 && ::flock(fd, how | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    pf_bbs_lock outer, inner;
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

TEST_P(OpenCheckTest, AFileAnotherProcessHasOpenIsInUseUntilItIsClosed) {
    EXPECT_FALSE(pf_file_in_use({dir_file, ext_file})) << "nobody has it; a missing file is not in use";
    {
        other_process other(opens(dir_file));
        const auto user = pf_file_in_use({ext_file, dir_file});
        ASSERT_TRUE(user);
        EXPECT_EQ(user->bbs_path, dir_file);
        EXPECT_EQ(user->holder.pid, other.pid);
        EXPECT_FALSE(user->holder.name.empty());
    }
    EXPECT_FALSE(pf_file_in_use({dir_file}));
}

TEST_P(OpenCheckTest, ThisProcesssOwnDescriptorsDoNotCount) {
    const int fd = ::open(dir_file.c_str(), O_RDONLY);
    EXPECT_FALSE(pf_file_in_use({dir_file}));
    ::close(fd);
}

TEST_P(OpenCheckTest, AnFcntlLockOrFlockOnTheFileIsInUse) {
    const std::string path = dir_file;
    {
        other_process other([path] {
            const int fd = ::open(path.c_str(), O_RDWR);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &fl) != 0) ::_exit(3);
        });
        const auto user = pf_file_in_use({dir_file});
        ASSERT_TRUE(user);
        EXPECT_EQ(user->holder.pid, other.pid) << "the fcntl lock names its process";
    }
    {
        other_process other([path] {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd < 0 || ::flock(fd, LOCK_SH) != 0) ::_exit(3);
        });
        EXPECT_TRUE(pf_file_in_use({dir_file}));
    }
    EXPECT_FALSE(pf_file_in_use({dir_file}));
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
