// The terminal backend on a real (pseudo-)terminal: which keys signal, the
// terminal's settings given back exactly, and keys typed ahead across the
// hand-over to a child program.
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/pty_child.h"
#include "window/device/device.h"

namespace {

std::string hex(uint16_t w) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", w);
    return buf;
}

bool same_settings(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Ctrl-C and Ctrl-\ come as key words and end nothing; Ctrl-Z still stops
// (its character and the signal switch stay); the settings come back exactly.
TEST(TerminalBackend, CtrlCAndCtrlBackslashAreKeysAndTheSettingsComeBack) {
    pty_child child([](int out) {
        termios before{}, during{}, after{};
        tcgetattr(STDIN_FILENO, &before);
        if (dev_open_terminal() != dev_open_result::opened) return 10;
        tcgetattr(STDIN_FILENO, &during);
        pty_report(out, std::string("intr ") + (during.c_cc[VINTR] == _POSIX_VDISABLE ? "off" : "on") + " quit " +
                            (during.c_cc[VQUIT] == _POSIX_VDISABLE ? "off" : "on") + " susp " +
                            (during.c_cc[VSUSP] == before.c_cc[VSUSP] && (during.c_lflag & ISIG) ? "kept" : "lost"));
        std::string keys;
        for (int i = 0; i < 3; ++i) keys += hex(kb_getkey()) + " ";
        pty_report(out, keys);
        dev_close();
        tcgetattr(STDIN_FILENO, &after);
        pty_report(out, same_settings(before, after) ? "restored" : "changed");
        return 0;
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.next_report(), "intr off quit off susp kept");
    child.type("\x03\x1cq");
    EXPECT_EQ(child.next_report(), "2E03 2B1C 1071 ");
    EXPECT_EQ(child.next_report(), "restored");
    EXPECT_EQ(child.wait_status(), 0) << "no signal ended the program";
}

// Keys the program read before a child program started are its own and are
// read after the child; what the child read is gone; what the child left
// unread in the terminal comes next.
TEST(TerminalBackend, KeysReadBeforeAChildSurviveItAndTheChildsInputIsItsOwn) {
    pty_child child([](int out) {
        if (dev_open_terminal() != dev_open_result::opened) return 10;
        pty_report(out, "open");
        const uint16_t first = kb_getkey();
        dev_suspend();
        pty_report(out, "child " + hex(first));
        // What a child program does: read a line from the terminal.
        char line[64] = {};
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        std::string got(line, n > 0 ? size_t(n) : 0);
        if (!got.empty() && got.back() == '\n') got.back() = '|';
        pty_report(out, "child read " + got);
        dev_resume();
        const int waiting = con_kbhit();
        const uint16_t second = kb_getkey();
        const uint16_t third = kb_getkey();
        pty_report(out, "waiting " + std::to_string(waiting) + " then " + hex(second) + " " + hex(third));
        dev_close();
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.next_report(), "open");
    child.type("ab");  // together, as V and Q typed quickly
    ASSERT_EQ(child.next_report(), "child 1E61");
    child.type("x\ny");
    EXPECT_EQ(child.next_report(), "child read x|");
    EXPECT_EQ(child.next_report(), "waiting 1 then 3062 1579");
    EXPECT_EQ(child.wait_status(), 0);
}

// A signal sent from outside still ends the program with the terminal given
// back, Ctrl-C being a key notwithstanding.
TEST(TerminalBackend, SigintAndSigquitFromOutsideStillEndTheProgramWithTheTerminalBack) {
    for (int sig : {SIGINT, SIGQUIT}) {
        int settings[2];
        ASSERT_EQ(pipe(settings), 0);
        pty_child child([&](int out) {
            close(settings[0]);
            const rlimit no_core = {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            termios before{};
            tcgetattr(STDIN_FILENO, &before);
            [[maybe_unused]] ssize_t w = write(settings[1], &before, sizeof before);
            if (dev_open_terminal() != dev_open_result::opened) return 10;
            pty_report(out, "open");
            for (;;) kb_getkey();
        });
        close(settings[1]);
        ASSERT_TRUE(child.started());
        termios before{};
        ASSERT_EQ(read(settings[0], &before, sizeof before), ssize_t(sizeof before));
        close(settings[0]);
        ASSERT_EQ(child.next_report(), "open");
        child.signal(sig);
        EXPECT_EQ(child.wait_status(), 128 + sig);
        termios after{};
        ASSERT_TRUE(child.terminal_settings(&after));
        EXPECT_TRUE(same_settings(before, after)) << "signal " << sig;
    }
}

}  // namespace
