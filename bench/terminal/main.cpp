// Runs the window demo under a pseudo-terminal of 80 x 25 and counts the
// bytes it writes to the terminal for
//   - moving the one-line marker in its framed list,
//   - scrolling that list by one row (the marker pushing past the view),
//   - a full repaint (Ctrl-L),
// and compares them with the goals: a marker move at most 100 bytes, a
// one-row scroll at most the bytes of the changed rows, a full repaint at
// most 12 KB.
//
// Usage: bench_terminal [path-to-windemo]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int quiet_ms = 150;      // output has ended after this long without a byte
constexpr int list_rows = 15;      // interior rows of the demo's list window
constexpr int list_cols = 30;      // and its interior columns
constexpr const char *down = "\x1b[B";

struct session {
    int fd = -1;
    pid_t pid = -1;
};

session start(const char *demo, const char *term, bool no_colour) {
    session s;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    s.pid = forkpty(&s.fd, nullptr, nullptr, &ws);
    if (s.pid == 0) {
        setenv("TERM", term, 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (no_colour) setenv("NO_COLOR", "1", 1);
        else unsetenv("NO_COLOR");
        execl(demo, demo, static_cast<char *>(nullptr));
        _exit(127);
    }
    return s;
}

// Bytes written until the output pauses.
long drain(const session &s) {
    long total = 0;
    char buf[4096];
    for (;;) {
        pollfd p{s.fd, POLLIN, 0};
        const int r = poll(&p, 1, quiet_ms);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return total;
        const ssize_t n = read(s.fd, buf, sizeof buf);
        if (n <= 0) return total;
        total += n;
    }
}

long send(const session &s, const char *keys) {
    if (write(s.fd, keys, std::strlen(keys)) < 0) return -1;
    return drain(s);
}

bool finish(session &s) {
    send(s, "\x1b");
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
            close(s.fd);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        drain(s);
    }
    kill(s.pid, SIGKILL);
    waitpid(s.pid, &status, 0);
    close(s.fd);
    return false;
}

const char *verdict(bool ok) { return ok ? "ok" : "MISSED"; }

bool measure(const char *demo, const char *term, bool no_colour) {
    session s = start(demo, term, no_colour);
    if (s.pid < 0) {
        std::perror("forkpty");
        return false;
    }
    const long first = drain(s);
    send(s, down);  // the key display changes once; later moves show only the marker

    constexpr int moves = 10;
    long move_bytes = 0;
    for (int i = 0; i < moves; ++i) move_bytes += send(s, down);
    // The marker stands on row 12 of the view; three more reach its last row.
    for (int i = 0; i < 3; ++i) send(s, down);
    constexpr int scrolls = 10;
    long scroll_bytes = 0;
    for (int i = 0; i < scrolls; ++i) scroll_bytes += send(s, down);
    const long repaint = send(s, "\x0c");
    const bool ended = finish(s);

    const double move = static_cast<double>(move_bytes) / moves;
    const double scroll = static_cast<double>(scroll_bytes) / scrolls;
    // Rewriting the changed rows plainly: for each row of the list, a cursor
    // address (8 bytes), its interior cells (1 byte each) and the scroll bar
    // cell beside it (3 bytes in UTF-8); colour changes not even counted.
    const long changed_rows = list_rows * (8 + list_cols + 3);
    std::printf("TERM=%s%s\n", term, no_colour ? " NO_COLOR=1" : "");
    std::printf("  first paint               %7ld bytes\n", first);
    std::printf("  marker move (mean of %d)  %7.1f bytes   goal <= 100        %s\n", moves, move,
                verdict(move <= 100));
    std::printf("  one-row scroll (mean of %d) %5.1f bytes   goal <= %ld (rows) %s\n", scrolls, scroll,
                changed_rows, verdict(scroll <= changed_rows));
    std::printf("  full repaint (Ctrl-L)     %7ld bytes   goal <= 12288      %s\n", repaint,
                verdict(repaint <= 12288));
    if (!ended) std::printf("  the demo did not end cleanly\n");
    return ended && move <= 100 && scroll <= changed_rows && repaint <= 12288;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string demo = argc > 1 ? argv[1] : std::string(AMBREL_BINARY_DIR) + "/windemo";
    if (access(demo.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_terminal: no demo program at %s\n", demo.c_str());
        return 2;
    }
    bool ok = true;
    ok &= measure(demo.c_str(), "xterm-256color", false);
    ok &= measure(demo.c_str(), "screen", false);
    ok &= measure(demo.c_str(), "xterm-256color", true);
    return ok ? 0 : 1;
}
