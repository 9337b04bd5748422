// A child run with a time limit: its status when it ends in time, killed
// when it does not, and nothing it started left running afterwards.
#include "platform/child.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

// Runs the script through sh so that it can start background processes, and hands back the status
// as pf_run_program gives it: "exit 3" yields 3.
int run_limited(const std::string &script, int seconds) {
    pf_child_options o;
    o.time_limit_seconds = seconds;
    return pf_run_program("sh", {"sh", "-c", script}, o);
}

// True when the process is gone or only a zombie, within two seconds.
bool ended(pid_t pid) {
    // 200 tries with 10 ms between them make the two seconds. A killed process may take a moment
    // to go, so one look would not do.
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        // The state letter stands two places after the bracket that closes the command name. The
        // name may hold brackets itself, as in "12 (a) b) Z 1", so the last one is searched for.
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Gives 0 when the file is missing or empty. The tests insist on more than 0 before using the pid.
pid_t pid_in(const std::string &file) {
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

TEST(child_time_limit, a_child_that_ends_in_time_gives_its_status) {
    EXPECT_EQ(run_limited("exit 3", 5), 3);
    EXPECT_EQ(run_limited("true", 5), 0);
    pf_child_options o;
    o.time_limit_seconds = 5;
    EXPECT_EQ(pf_run_program("/no/such/program", {"x"}, o), -1);
}

TEST(child_time_limit, a_child_that_runs_on_is_killed_with_what_it_started) {
    scratch_dir dir;
    const std::string pids = dir / "pids";
    const auto start = std::chrono::steady_clock::now();
    // The second sleep keeps the shell itself past its one second, while "$!" records the pid of
    // the first.
    const int status = run_limited("sleep 60 & echo $! > '" + pids + "'; sleep 60", 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(status, 128 + SIGKILL);
    const pid_t background = pid_in(pids);
    ASSERT_GT(background, 0);
    EXPECT_TRUE(ended(background)) << "the child's own child still runs";
}

TEST(child_time_limit, what_a_child_leaves_running_ends_with_it) {
    scratch_dir dir;
    const std::string pids = dir / "pids";
    // The shell ends at once, long before its limit, so only the background sleep is left to be
    // dealt with.
    EXPECT_EQ(run_limited("sleep 60 & echo $! > '" + pids + "'; exit 0", 10), 0);
    const pid_t background = pid_in(pids);
    ASSERT_GT(background, 0);
    EXPECT_TRUE(ended(background));
}

TEST(child_time_limit, without_a_limit_a_background_child_is_left_alone) {
    scratch_dir dir;
    const std::string pids = dir / "pids";
    EXPECT_EQ(pf_run_program("sh", {"sh", "-c", "sleep 60 & echo $! > '" + pids + "'; exit 0"}), 0);
    const pid_t background = pid_in(pids);
    ASSERT_GT(background, 0);
    // This costs the full two seconds, since ended() gives up only then. The kill afterwards keeps
    // the sleep from outliving the test.
    EXPECT_FALSE(ended(background)) << "a child without a limit is not in a group of its own";
    ::kill(background, SIGKILL);
}

}  // namespace
