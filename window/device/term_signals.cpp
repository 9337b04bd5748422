/*
 * Keeps two sets of terminal attributes and two byte sequences in static storage, so that a signal
 * handler can switch the terminal without allocating. term_signals_install fills them before it
 * hooks the signals. A fatal signal restores the terminal and is raised again with its default
 * action; a stop does the same but enters the program's screen again afterwards. Resizes and
 * continues only set a flag and write to a pipe, whose read end a poll loop can watch before it
 * collects the flags with the term_take functions.
 */
#include "window/device/term_signals.h"

#include "window/device/device.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void (*dev_fatal_signal_hook)() = nullptr;

namespace devi {

namespace {

constexpr int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                 SIGFPE, SIGILL,  SIGABRT, SIGTRAP, SIGSYS};
constexpr int n_fatal = sizeof fatal_signals / sizeof fatal_signals[0];

termios original_tio;
termios program_tio;
char leave_seq[256];
size_t leave_len = 0;
char enter_seq[256];
size_t enter_len = 0;

// Read end first, write end second; both are -1 until a pipe is made. Uninstalling leaves it open,
// and a later install uses it again.
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t restored = 0;
bool installed = false;

struct sigaction old_fatal[n_fatal];
struct sigaction old_winch, old_tstp, old_cont;
struct sigaction saved_int, saved_quit, saved_tstp;  // around a child program

}  // namespace

// Loops because write may take only part of the bytes: if 5 of 12 go out, the next round sends the
// remaining 7. An interrupted write is tried again.
void term_write_now(const char *p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(STDOUT_FILENO, p, n);  // not-a-disk-change: the terminal, signal-safe
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

namespace {

// The write end is non-blocking, so a full pipe makes the write fail rather than hang the handler.
// Nothing is lost then, as the bytes already waiting wake the reader just as well.
void wake() {
    if (wake_pipe[1] >= 0) {
        const char c = 'w';
        [[maybe_unused]] ssize_t r = write(wake_pipe[1], &c, 1);  // not-a-disk-change: the self-pipe
    }
}

void set_handler(int sig, void (*fn)(int), struct sigaction *old) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, old);
}

void set_default_and_raise(int sig) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // A signal is blocked while its own handler runs. Without this, raise would only leave it
    // pending, and the default action would not happen at this point.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

// Sets the terminal attributes even when this process is no longer in the
// foreground (the shell may have taken the terminal back already), where the
// change would otherwise stop the process inside its handler.
void set_attributes(const termios &t) {
    struct sigaction ign, old;
    std::memset(&ign, 0, sizeof ign);
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGTTOU, &ign, &old);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
    sigaction(SIGTTOU, &old, nullptr);
}

void on_fatal(int sig) {
    if (dev_fatal_signal_hook) dev_fatal_signal_hook();
    term_restore_now();
    set_default_and_raise(sig);
}

void on_winch(int) {
    // The interrupted code may be about to test errno, which the write in wake can change.
    const int e = errno;
    resized = 1;
    wake();
    errno = e;
}

void on_cont(int) {
    const int e = errno;
    continued = 1;
    wake();
    errno = e;
}

void on_tstp(int);

void on_tstp(int) {
    const int e = errno;
    term_write_now(leave_seq, leave_len);
    set_attributes(original_tio);
    set_default_and_raise(SIGTSTP);  // stops here until fg
    // The default action was put in place to stop the process, so the handler must be set again
    // before the next Ctrl-Z.
    set_handler(SIGTSTP, on_tstp, nullptr);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &program_tio);
    term_write_now(enter_seq, enter_len);
    continued = 1;
    wake();
    errno = e;
}

}  // namespace

void term_restore_now() {
    if (restored) return;
    // Set before the output, so that a second fatal signal arriving halfway does not start
    // restoring all over again.
    restored = 1;
    term_write_now(leave_seq, leave_len);
    set_attributes(original_tio);
}

void term_signals_install(const termios &original, const termios &program, const std::string &leave,
                          const std::string &enter) {
    original_tio = original;
    program_tio = program;
    // A sequence longer than 256 bytes is cut to fit the buffer.
    leave_len = std::min(leave.size(), sizeof leave_seq);
    std::memcpy(leave_seq, leave.data(), leave_len);
    enter_len = std::min(enter.size(), sizeof enter_seq);
    std::memcpy(enter_seq, enter.data(), enter_len);
    restored = 0;
    resized = 0;
    continued = 0;
    // A repeated install only replaces the attributes and sequences. Hooking again would save
    // these handlers as the old ones, and uninstalling would then put them back instead of the
    // real old ones.
    if (installed) return;
    // If no pipe can be made, the ends stay -1: wake and term_drain_wake then do nothing, and the
    // flags alone carry the news.
    if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int i = 0; i < n_fatal; ++i) set_handler(fatal_signals[i], on_fatal, &old_fatal[i]);
    // A signal the program's parent told it to ignore stays ignored.
    for (int i = 0; i < n_fatal; ++i)
        if (old_fatal[i].sa_handler == SIG_IGN) sigaction(fatal_signals[i], &old_fatal[i], nullptr);
    set_handler(SIGWINCH, on_winch, &old_winch);
    set_handler(SIGCONT, on_cont, &old_cont);
    set_handler(SIGTSTP, on_tstp, &old_tstp);
    if (old_tstp.sa_handler == SIG_IGN) sigaction(SIGTSTP, &old_tstp, nullptr);
    installed = true;
}

void term_signals_uninstall() {
    if (!installed) return;
    for (int i = 0; i < n_fatal; ++i) sigaction(fatal_signals[i], &old_fatal[i], nullptr);
    sigaction(SIGWINCH, &old_winch, nullptr);
    sigaction(SIGCONT, &old_cont, nullptr);
    sigaction(SIGTSTP, &old_tstp, nullptr);
    installed = false;
}

int term_wake_fd() { return wake_pipe[0]; }

void term_drain_wake() {
    char buf[64];
    // Reads until the pipe is empty, where the non-blocking read returns -1 and ends the loop.
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
}

bool term_take_resize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool term_take_continue() {
    if (!continued) return false;
    continued = 0;
    return true;
}

// Calls come in pairs: true saves the three current actions, and false puts back what the last
// true saved.
void term_signals_child(bool child_running) {
    if (child_running) {
        struct sigaction ign;
        std::memset(&ign, 0, sizeof ign);
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGINT, &ign, &saved_int);
        sigaction(SIGQUIT, &ign, &saved_quit);
        struct sigaction dfl = ign;
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGTSTP, &dfl, &saved_tstp);
    } else {
        sigaction(SIGINT, &saved_int, nullptr);
        sigaction(SIGQUIT, &saved_quit, nullptr);
        sigaction(SIGTSTP, &saved_tstp, nullptr);
    }
}

}  // namespace devi
