#include "platform/child.h"

#include "platform/write_gate.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int loans = 0;
pf_terminal_hooks outer_hooks;
// The child being waited for, for a signal that ends the program meanwhile.
volatile std::sig_atomic_t running_child = 0;

// Signals a child must get back with their default handling: the terminal
// owner ignores or catches these while a child runs (SIGIO: the open-file
// check ignores it, platform/open_check.cpp).
constexpr int reset_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP,
                                 SIGTTIN, SIGTTOU, SIGCHLD, SIGWINCH, SIGCONT, SIGXFSZ, SIGIO};

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(const char *program, char *const *argv, int stdout_fd, int report_fd, bool own_group,
                             const char *directory) {
    if (own_group) setpgid(0, 0);
    if (directory && chdir(directory) != 0) {
        int e = errno;
        (void)!write(report_fd, &e, sizeof e);  // not-a-disk-change: the exec report pipe
        _exit(127);
    }
    for (int sig : reset_signals) std::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (stdout_fd >= 0 && stdout_fd != STDOUT_FILENO) {
        if (dup2(stdout_fd, STDOUT_FILENO) < 0) {
            int e = errno;
            (void)!write(report_fd, &e, sizeof e);  // not-a-disk-change: the exec report pipe
            _exit(127);
        }
    }
    execvp(program, argv);
    int e = errno;
    (void)!write(report_fd, &e, sizeof e);  // not-a-disk-change: the exec report pipe
    _exit(127);
}

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Waits for the child; with a time limit, its process group is killed when
// the limit has passed, and when the child has ended.
int wait_for(pid_t pid, int time_limit_seconds) {
    int status = 0;
    if (time_limit_seconds > 0) {
        const double deadline = monotonic_seconds() + time_limit_seconds;
        for (;;) {
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid) break;
            if (got < 0 && errno != EINTR) return -1;
            if (monotonic_seconds() >= deadline) {
                kill(-pid, SIGKILL);
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0)
                    if (errno != EINTR) return -1;
                break;
            }
            const timespec pause{0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        kill(-pid, SIGKILL);  // what the child started and left running
    } else {
        for (;;) {
            if (waitpid(pid, &status, 0) >= 0) break;
            if (errno != EINTR) return -1;
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Whether this process owns the terminal on standard input now.
bool in_foreground() { return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// A shell with job control gives the terminal to its own process group and,
// ending normally, back again; one that is killed cannot. Then the terminal
// is taken back here, or every later read would stop or fail this program.
void reclaim_foreground() {
    if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

int spawn_and_wait(const std::string &program, const std::vector<std::string> &args, int stdout_fd,
                   int time_limit_seconds, const std::string &directory) {
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    // A close-on-exec pipe tells a failed exec from a program that ran.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    std::fflush(nullptr);
    const bool owned_terminal = in_foreground();
    const pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        close(report[0]);
        exec_child(program.c_str(), argv.data(), stdout_fd, report[1], time_limit_seconds > 0,
                   directory.empty() ? nullptr : directory.c_str());
    }
    if (time_limit_seconds > 0) setpgid(pid, pid);  // before any kill, whichever side runs first
    running_child = pid;
    close(report[1]);
    int child_errno = 0;
    ssize_t got;
    do {
        got = read(report[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    const int status = wait_for(pid, time_limit_seconds);
    running_child = 0;
    if (owned_terminal) reclaim_foreground();
    return got > 0 ? -1 : status;
}

// Writes a whole text to standard output, the terminal or a pipe.
void print_out(const char *p, std::size_t n) {
    while (n > 0) {
        const ssize_t done = write(STDOUT_FILENO, p, n);  // not-a-disk-change: standard output
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
}

}  // namespace

pf_terminal_loan::pf_terminal_loan(const pf_terminal_hooks &hooks) {
    if (loans++ == 0) {
        outer_hooks = hooks;
        std::fflush(nullptr);
        if (outer_hooks.hand_over) outer_hooks.hand_over();
    }
}

pf_terminal_loan::~pf_terminal_loan() {
    if (--loans == 0) {
        std::fflush(nullptr);
        if (outer_hooks.take_back) outer_hooks.take_back();
        outer_hooks = {};
    }
}

int pf_terminal_loans() { return loans; }

void pf_end_running_child() {
    const pid_t pid = running_child;
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // A second to go by itself (a scanner may tidy up), then it is killed.
    for (int i = 0; i < 100; ++i) {
        const pid_t got = waitpid(pid, nullptr, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) {
            running_child = 0;
            return;
        }
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    running_child = 0;
}

int pf_run_program(const std::string &program, const std::vector<std::string> &argv,
                   const pf_child_options &options) {
    if (program.empty() || argv.empty()) return -1;
    if (options.terminal) {
        pf_terminal_loan loan(*options.terminal);
        return spawn_and_wait(program, argv, options.stdout_fd, options.time_limit_seconds, options.working_directory);
    }
    return spawn_and_wait(program, argv, options.stdout_fd, options.time_limit_seconds, options.working_directory);
}

int pf_run_command(const std::string &command_line, const pf_child_options &options) {
    return pf_run_program("/bin/sh", {"sh", "-c", command_line}, options);
}

bool pf_setenv(const char *name, const std::string &value) { return ::setenv(name, value.c_str(), 1) == 0; }

void pf_clear_terminal() {
    std::fflush(stdout);
    if (!isatty(STDOUT_FILENO)) return;
    static const char clear[] = "\033[H\033[2J";
    print_out(clear, sizeof clear - 1);
}

void pf_print_terminal(std::string_view text) {
    std::fflush(stdout);
    print_out(text.data(), text.size());
}

pf_saved_place::pf_saved_place() { fd_ = pf_disk_open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

pf_saved_place::~pf_saved_place() {
    if (fd_ >= 0) close(fd_);
}

bool pf_saved_place::restore() const { return fd_ >= 0 && fchdir(fd_) == 0; }
