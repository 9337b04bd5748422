// Runs a piece of a test in a child process on a terminal of its own (a
// pseudo-terminal of 80 x 25 as its controlling terminal, standard input,
// output and error): the test types bytes on the terminal, the child reports
// what it saw in lines on a pipe, and the terminal's output is read and
// dropped so that the child never blocks writing it.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

class pty_child {
public:
    // fn runs in the child with the descriptor it reports on; the child ends
    // with fn's result as its exit status. env is set in the child first.
    explicit pty_child(const std::function<int(int report_fd)> &fn,
                       const std::vector<std::pair<std::string, std::string>> &env = {{"TERM", "xterm"}}) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char *slave_name = ::ptsname(master_);
        if (!slave_name) return;
        const std::string slave = slave_name;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(master_);
            ::close(fds[0]);
            ::setsid();
            const int s = ::open(slave.c_str(), O_RDWR);
            if (s < 0) ::_exit(120);
            ::ioctl(s, TIOCSCTTY, 0);
            struct winsize ws = {};
            ws.ws_row = 25;
            ws.ws_col = 80;
            ::ioctl(s, TIOCSWINSZ, &ws);
            for (int fd = 0; fd < 3; ++fd) ::dup2(s, fd);
            if (s > 2) ::close(s);
            for (const auto &[k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            ::_exit(fn(fds[1]));
        }
        ::close(fds[1]);
        reports_ = fds[0];
    }
    ~pty_child() {
        if (pid_ > 0 && status_ == unknown) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
        if (reports_ >= 0) ::close(reports_);
    }
    pty_child(const pty_child &) = delete;
    pty_child &operator=(const pty_child &) = delete;

    bool started() const { return pid_ > 0; }

    // The next line the child reports (without its line end); empty when none
    // came within the time or the child closed its end.
    std::string next_report(int timeout_ms = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            const size_t nl = pending_.find('\n');
            if (nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || reports_ < 0) return std::string();
            pollfd fds[2] = {{reports_, POLLIN, 0}, {master_, POLLIN, 0}};
            if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) return std::string();
            char buf[4096];
            if (fds[1].revents & POLLIN) read_output();
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::read(reports_, buf, sizeof buf);
                if (n <= 0) {
                    ::close(reports_);
                    reports_ = -1;
                    continue;
                }
                pending_.append(buf, static_cast<size_t>(n));
            }
        }
    }

    void signal(int sig) { ::kill(pid_, sig); }

    // The terminal's settings as they are now.
    bool terminal_settings(termios *t) const { return ::tcgetattr(master_, t) == 0; }

    // Bytes as the operator types them, all in one write.
    void type(const std::string &bytes) { [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size()); }

    // The child's exit status, 128 + the signal that ended it, or -1 when it
    // did not end within the time (it is killed then).
    int wait_status(int timeout_ms = 5000) {
        if (status_ != unknown) return status_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        int st = 0;
        for (;;) {
            const pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                for (pollfd fd = {master_, POLLIN, 0}; ::poll(&fd, 1, 0) > 0 && read_output();) {
                }
                break;
            }
            if (r < 0 || std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                return status_ = -1;
            }
            pollfd fd = {master_, POLLIN, 0};
            if (::poll(&fd, 1, 20) > 0) read_output();
        }
        return status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    }

    // Waits until the terminal's output holds text; false when the child
    // ended or the time ran out first.
    bool wait_output(const std::string &text, int timeout_ms = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            pollfd fd = {master_, POLLIN, 0};
            const int r = ::poll(&fd, 1, 20);
            if (r > 0 && !read_output()) return false;
        }
        return true;
    }

    // Everything the child wrote on the terminal so far.
    const std::string &output() const { return output_; }

private:
    // False when the terminal has no writer any more.
    bool read_output() {
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<size_t>(n));
        return true;
    }

    static constexpr int unknown = -2;
    pid_t pid_ = -1;
    int master_ = -1;
    int reports_ = -1;
    int status_ = unknown;
    std::string pending_;
    std::string output_;
};

// Writes one report line from the child.
inline void pty_report(int fd, const std::string &line) {
    const std::string l = line + "\n";
    [[maybe_unused]] ssize_t n = ::write(fd, l.data(), l.size());
}
