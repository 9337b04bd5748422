// Interrupts each file operation at every change it makes to the disk and
// checks after each interruption that nothing was lost: every record, every
// extended description and every download file from before is still there,
// whole (a moved file in its source area or its target, or in both), and
// every .dir and .EXT file reads back cleanly, and no lock of the killed
// process is left to block the next one.
#include "tests/crash/crash_bbs.h"
#include "tests/crash/nothing_lost.h"
#include "platform/bbs_lock.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace crash;

namespace {

// Runs the driver in the BBS with a crash at change n (0: none). True when
// it ran to its end, false when it was killed; any other end fails the test.
bool run_driver(const fs::path &root, const char *op, unsigned long n, bool *killed) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(root.c_str()) != 0) ::_exit(100);
        const std::string at = std::to_string(n);
        ::setenv("AMBREL_CRASH_AT", at.c_str(), 1);
        ::execl(CRASH_DRIVER, CRASH_DRIVER, op, static_cast<char *>(nullptr));
        ::_exit(101);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (*killed) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << op << " at change " << n << " ended with status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the BBS file's exclusive lock is had without waiting.
bool lock_free_at_once(const fs::path &file) {
    const int wait = pf_lock_wait_ms;
    pf_lock_wait_ms = 0;
    pf_bbs_lock lock;
    const bool got = lock.acquire({file.string()}, pf_lock_kind::exclusive);
    pf_lock_wait_ms = wait;
    return got;
}

std::vector<std::string> names_of(const area_state &a) {
    std::vector<std::string> v;
    for (const file_record &r : a.records) v.emplace_back(r.filename());
    return v;
}

std::vector<std::string> area_names_in(const bytes &dirs) {
    std::vector<std::string> v;
    for (std::size_t at = 0; at + 141 <= dirs.size(); at += 141)
        v.emplace_back(reinterpret_cast<const char *>(&dirs[at + 41]));
    return v;
}

// What the whole run must have done.
void check_end(const std::string &op, const bbs_state &s) {
    using names = std::vector<std::string>;
    const area_state &alpha = s.areas[0], &bravo = s.areas[1], &delta = s.areas[3];
    if (op == "upload") {
        EXPECT_EQ(names_of(alpha), (names{"NEW1    .ZIP", "NEW2    .ARJ", "DELTA1  .ZIP", "ZETA    .ZIP", "BETA    .ZIP",
                                         "MU      .TXT", "ALEPH   .ZIP"}));
    } else if (op == "move") {
        EXPECT_EQ(names_of(alpha), (names{"BETA    .ZIP", "ALEPH   .ZIP"}));
        EXPECT_EQ(names_of(bravo), (names{"ZETA    .ZIP", "OMEGA   .ZIP"}));
        EXPECT_EQ(names_of(delta), (names{"MU      .TXT", "DELTA1  .ZIP"}));
        EXPECT_FALSE(alpha.ext.count("ZETA    .ZIP") || alpha.ext.count("MU      .TXT"));
        EXPECT_TRUE(bravo.ext.count("ZETA    .ZIP") && delta.ext.count("MU      .TXT"));
        EXPECT_TRUE(s.disk.count("FILES/B/ZETA.ZIP") && !s.disk.count("FILES/A/ZETA.ZIP"));
        EXPECT_TRUE(s.disk.count("FILES/A/MU.TXT")) << "a file of a shared directory stays";
    } else if (op == "delete") {
        EXPECT_EQ(names_of(alpha), (names{"MU      .TXT", "ALEPH   .ZIP"}));
        EXPECT_FALSE(alpha.ext.count("ZETA    .ZIP"));
        EXPECT_FALSE(s.disk.count("FILES/A/ZETA.ZIP"));
        EXPECT_TRUE(s.disk.count("FILES/A/BETA.ZIP"));
    } else if (op == "rename") {
        EXPECT_EQ(names_of(alpha), (names{"ZED     .ZIP", "BETA    .ZIP", "MU      .TXT", "ALEPH   .ZIP"}));
        EXPECT_TRUE(alpha.ext.count("ZED     .ZIP") && !alpha.ext.count("ZETA    .ZIP"));
        EXPECT_TRUE(s.disk.count("FILES/A/ZED.ZIP") && !s.disk.count("FILES/A/ZETA.ZIP"));
    } else if (op == "purge") {
        EXPECT_EQ(names_of(alpha), (names{"ZETA    .ZIP", "ALEPH   .ZIP"}));
        EXPECT_FALSE(alpha.ext.count("MU      .TXT"));
        EXPECT_TRUE(alpha.ext.count("ZETA    .ZIP"));
        EXPECT_FALSE(s.disk.count("FILES/A/BETA.ZIP") || s.disk.count("FILES/A/MU.TXT"));
        EXPECT_TRUE(s.disk.count("FILES/A/ZETA.ZIP") && s.disk.count("FILES/A/ALEPH.ZIP"));
    } else if (op == "sort") {
        EXPECT_EQ(names_of(alpha), (names{"ALEPH   .ZIP", "BETA    .ZIP", "MU      .TXT", "ZETA    .ZIP"}));
    } else if (op == "add-area") {
        EXPECT_EQ(area_names_in(s.dirs_dat), (names{"ALPHA", "NONAME", "BRAVO", "CHARLIE", "DELTA"}));
    } else if (op == "delete-area") {
        EXPECT_EQ(area_names_in(s.dirs_dat), (names{"ALPHA", "CHARLIE", "DELTA"}));
    }
}

struct CrashTest : ::testing::TestWithParam<operation> {};

}  // namespace

TEST_P(CrashTest, NothingIsLostWhereverTheOperationStops) {
    const operation &op = GetParam();
    char templ[] = "/tmp/ambrel-crash-XXXXXX";
    const fs::path base = ::mkdtemp(templ);
    const fs::path pristine = base / "pristine";
    make_crash_bbs(pristine);
    const bbs_state before = read_state(pristine);

    // The whole run first: it gives the new dirs.dat, and the end state.
    const fs::path whole = base / "whole";
    fs::copy(pristine, whole, fs::copy_options::recursive);
    bool killed = false;
    ASSERT_TRUE(run_driver(whole, op.name, 0, &killed));
    const bbs_state done = read_state(whole);
    if (op.dirs_dat_changes) {
        EXPECT_NE(done.dirs_dat, before.dirs_dat);
    }
    check_nothing_lost(op, before, done, done.dirs_dat, "after the whole run");
    check_end(op.name, done);

    unsigned long interrupted = 0;
    for (unsigned long n = 1; n < 2000; ++n) {
        const fs::path run = base / ("run" + std::to_string(n));
        fs::copy(pristine, run, fs::copy_options::recursive);
        const bool completed = run_driver(run, op.name, n, &killed);
        check_nothing_lost(op, before, read_state(run), done.dirs_dat, "stopped at change " + std::to_string(n));
        // Killed at a change, it was holding the data directory's lock:
        // nothing of it is left to block the next run.
        if (killed) {
            EXPECT_TRUE(lock_free_at_once(run / "DATA" / "ALPHA.dir")) << "a stale lock after change " << n;
        }
        fs::remove_all(run);
        if (completed || !killed || ::testing::Test::HasFailure()) break;
        ++interrupted;
    }
    EXPECT_GT(interrupted, 2u) << "the operation was hardly interrupted";
    fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CrashTest,
    ::testing::Values(
        operation{"upload", {}, {}, {}, false},
        operation{"move",
                  {{"ZETA    .ZIP", {{"BRAVO"}, false}}, {"MU      .TXT", {{"DELTA"}, false}}},
                  {},
                  {{"ZETA.ZIP", "B"}},
                  false},
        operation{"delete", {{"ZETA    .ZIP", {{}, true, true}}, {"BETA    .ZIP", {{}, true, true}}}, {"ZETA.ZIP"}, {},
                  false},
        operation{"rename", {}, {}, {}, false, {{"ZETA    .ZIP", "ZED     .ZIP"}}},
        operation{"purge", {{"BETA    .ZIP", {{}, true, true}}, {"MU      .TXT", {{}, true, true}}}, {"BETA.ZIP", "MU.TXT"},
                  {}, false},
        operation{"sort", {}, {}, {}, false}, operation{"add-area", {}, {}, {}, true},
        operation{"delete-area", {}, {}, {}, true}),
    [](const ::testing::TestParamInfo<operation> &info) {
        std::string n = info.param.name;
        for (char &c : n)
            if (c == '-') c = '_';
        return n;
    });
