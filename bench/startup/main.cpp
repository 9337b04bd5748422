// Starts the program under a pseudo-terminal of 80 x 25 in a freshly
// generated sample BBS, times how long it takes until the main menu's title
// has been written to the terminal, leaves with Q, and repeats. Prints the
// fastest, median and slowest start against the goal of 50 ms.
//
// Usage: bench_startup [runs] [path-to-ambrel]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tools/samplebbs/sample_bbs.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr const char *menu_title = "Select Menu: F1 = HELP";
constexpr int give_up_ms = 5000;

// Milliseconds until the menu title appeared, or -1.
double one_start(const std::string &ambrel, const std::string &bbs) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int fd = -1;
    const auto t0 = clock_type::now();
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid < 0) return -1;
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (chdir(bbs.c_str()) != 0) _exit(126);
        execl(ambrel.c_str(), ambrel.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    std::string seen;
    double ms = -1;
    char buf[8192];
    while (ms < 0) {
        pollfd p{fd, POLLIN, 0};
        const int left = give_up_ms - int(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
        if (left <= 0) break;
        const int r = poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, size_t(n));
        if (seen.find(menu_title) != std::string::npos)
            ms = std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
    }
    if (write(fd, "q", 1) != 1) kill(pid, SIGTERM);
    // Drain until the program has ended, so that it is never blocked on output.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        if (read(fd, buf, sizeof buf) <= 0) break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    return ms;
}

}  // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const std::string ambrel = argc > 2 ? argv[2] : std::string(AMBREL_BINARY_DIR) + "/ambrel";
    char templ[] = "/tmp/ambrel-startup-XXXXXX";
    if (!mkdtemp(templ)) return 1;
    const std::string bbs = std::string(templ) + "/bbs";
    std::string error;
    if (!generate_sample_bbs(bbs, sample_options{}, error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = one_start(ambrel, bbs);
        if (ms < 0) {
            std::fprintf(stderr, "bench_startup: the menu did not appear (run %d)\n", i + 1);
            std::filesystem::remove_all(templ);
            return 1;
        }
        times.push_back(ms);
    }
    std::filesystem::remove_all(templ);
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("start-up to the drawn main menu, %d runs: fastest %.1f ms, median %.1f ms, slowest %.1f ms\n",
                runs, times.front(), median, times.back());
    std::printf("goal: below 50 ms (median) -> %s\n", median < 50.0 ? "met" : "NOT met");
    return 0;
}
