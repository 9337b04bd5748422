// The watch for other writers held from before a file is read until after
// it is replaced: by the kernel's read lease, and by the fcntl lock and the
// checks where no lease can be had (the /proc path). Another process opens
// the file for writing, locks it, writes it in place or renames another file
// over it while the watch is held: the watch is no longer intact. Readers
// leave it intact.
#include "platform/file.h"
#include "platform/open_check.h"
#include "tests/support/other_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct WatchTest : ::testing::TestWithParam<bool> {
    fs::path dir;
    std::string path;
    void SetUp() override {
        char templ[] = "/tmp/ambrel-watch-XXXXXX";
        dir = ::mkdtemp(templ);
        path = (dir / "ALPHA.dir").string();
        std::ofstream(path) << "records";
        pf_open_check_proc_only(GetParam());
    }
    void TearDown() override {
        pf_open_check_proc_only(false);
        fs::remove_all(dir);
    }
};

// Runs `act` in a child process to its end; its exit status.
int in_other_process(const std::function<int()> &act) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGIO, SIG_IGN);
        ::_exit(act());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An open for writing that does not wait for a lease: the lease is broken
// all the same, and the open fails for now (EWOULDBLOCK) or succeeds.
std::function<int()> opens_for_writing_now(const std::string &path, bool and_writes) {
    return [path, and_writes] {
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) return errno == EWOULDBLOCK ? 0 : 1;
        if (and_writes && ::write(fd, "X", 1) != 1) return 1;
        ::close(fd);
        return 0;
    };
}

}  // namespace

TEST_P(WatchTest, NoWriterLeavesTheWatchIntactAndTheFileReadable) {
    pf_write_watch watch;
    ASSERT_EQ(watch.begin(path), pf_write_watch::start::watching);
    char buf[16] = {};
    EXPECT_EQ(pf_read(watch.file(), buf, sizeof buf), 7);
    EXPECT_EQ(in_other_process([p = path] {
                  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
                  return fd >= 0 ? 0 : 1;
              }),
              0)
        << "a reader opens the file";
    EXPECT_TRUE(watch.intact()) << "and leaves the watch as it was";
}

TEST_P(WatchTest, WhatAnotherWriterDoesBreaksTheWatch) {
    const std::string p = path;
    const struct {
        const char *what;
        std::function<int()> act;
    } cases[] = {
        {"written in place", opens_for_writing_now(p, true)},
        {"another file renamed over it",
         [p] {
             std::ofstream(p + ".new") << "others";
             return ::rename((p + ".new").c_str(), p.c_str()) == 0 ? 0 : 1;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path) << "records";
        pf_write_watch watch;
        ASSERT_EQ(watch.begin(path), pf_write_watch::start::watching);
        ASSERT_EQ(in_other_process(c.act), 0);
        EXPECT_FALSE(watch.intact());
        watch.end();
    }
}

// A writer that opens the file while the watch is held: the lease is
// broken (its open held back), or the scan finds its descriptor.
TEST_P(WatchTest, AWriterThatOpensTheFileBreaksTheWatch) {
    pf_write_watch watch;
    ASSERT_EQ(watch.begin(path), pf_write_watch::start::watching);
    const std::string p = path;
    other_process writer([p] {
        std::signal(SIGIO, SIG_IGN);
        (void)::open(p.c_str(), O_RDWR | O_NONBLOCK);  // kept when it opens at once
    });
    EXPECT_FALSE(watch.intact());
}

// A writer that has the file open, or holds a write lock on it, when the
// watch would begin: it is named, and nothing is watched.
TEST_P(WatchTest, AWriterAlreadyThereIsNamed) {
    {
        other_process writer(opens_for_writing(path));
        pf_write_watch watch;
        EXPECT_EQ(watch.begin(path), pf_write_watch::start::in_use);
        EXPECT_EQ(watch.user.holder.pid, writer.pid);
        EXPECT_EQ(watch.user.bbs_path, path);
    }
    other_process reader(opens(path));
    pf_write_watch watch;
    EXPECT_EQ(watch.begin(path), pf_write_watch::start::watching) << "a reader is no writer";
    EXPECT_TRUE(watch.intact());
}

// A writer that locks the file before it reads it (as an upload does) cannot
// have the lock while the watch is held, and has it once the watch ends.
TEST_P(WatchTest, ALockingWriterIsHeldBackUntilTheWatchEnds) {
    const std::string p = path;
    auto tries_write_lock = [p] {
        const int fd = ::open(p.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) return errno == EWOULDBLOCK ? 2 : 1;  // held back by the lease
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        return ::fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 2;
    };
    pf_write_watch watch;
    ASSERT_EQ(watch.begin(path), pf_write_watch::start::watching);
    EXPECT_EQ(in_other_process(tries_write_lock), 2);
    watch.end();
    EXPECT_EQ(in_other_process(tries_write_lock), 0);
}

// Where nothing is there, the watch asks that nothing comes.
TEST_P(WatchTest, AMissingFileStaysMissing) {
    const std::string ext = (dir / "ALPHA.EXT").string();
    pf_write_watch watch;
    ASSERT_EQ(watch.begin(ext), pf_write_watch::start::missing);
    EXPECT_TRUE(watch.intact());
    std::ofstream(ext) << "made meanwhile";
    EXPECT_FALSE(watch.intact());
}

INSTANTIATE_TEST_SUITE_P(Paths, WatchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "proc" : "lease"; });
