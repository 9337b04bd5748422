// Mouse reporting on a real (pseudo-)terminal: on while the program has the
// terminal, off while a child program has it, off at every end; reports
// reach only the readers that ask for the mouse.
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "tests/support/pty_child.h"
#include "window/device/device.h"
#include "window/device/key_words.h"

namespace {

const std::string reporting_on = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const std::string reporting_off = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Writes a mark on the terminal: once the test sees it, it has seen
// everything the program wrote before.
void mark(const char *name) {
    const std::string m = std::string("<<") + name + ">>";
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, m.data(), m.size());  // not-a-disk-change: the terminal
}

// Whether reporting is on in the output up to a mark: which of the two
// sequences came last before it.
std::string mode_at(const std::string &out, const char *name) {
    const size_t at = out.find(std::string("<<") + name + ">>");
    if (at == std::string::npos) return "no mark";
    const std::string before = out.substr(0, at);
    const size_t on = before.rfind(reporting_on), off = before.rfind(reporting_off);
    if (on == std::string::npos && off == std::string::npos) return "never";
    if (off == std::string::npos || (on != std::string::npos && on > off)) return "on";
    return "off";
}

std::string hex(uint16_t w) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", w);
    return buf;
}

TEST(TerminalMouse, ReportingIsOffWhileAChildRunsAndAfterTheEnd) {
    pty_child child([](int out) {
        if (dev_open_terminal() != dev_open_result::opened) return 10;
        mark("open");
        pty_report(out, "open " + std::to_string(ms_init()));
        const uint16_t k = kb_getevent();
        const mouse_event e = ms_event();
        pty_report(out, hex(k) + " at " + std::to_string(e.col) + "," + std::to_string(e.row));
        dev_suspend();
        mark("child");
        pty_report(out, "child " + std::to_string(ms_init()));
        char line[16];
        [[maybe_unused]] ssize_t n = read(STDIN_FILENO, line, sizeof line);  // the child's line: the test looked
        dev_resume();
        mark("back");
        pty_report(out, "back");
        // A key-only read passes over a report.
        pty_report(out, hex(kb_getkey()));
        dev_close();
        mark("closed");
        pty_report(out, "closed");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.next_report(), "open 1");
    ASSERT_TRUE(child.wait_output("<<open>>"));
    EXPECT_EQ(mode_at(child.output(), "open"), "on");
    child.type("\x1b[<0;12;7M");
    EXPECT_EQ(child.next_report(), "FF00 at 11,6");
    ASSERT_EQ(child.next_report(), "child 0");
    ASSERT_TRUE(child.wait_output("<<child>>"));
    EXPECT_EQ(mode_at(child.output(), "child"), "off") << "a child program gets the terminal without the mouse";
    child.type("x\n");
    ASSERT_EQ(child.next_report(), "back");
    ASSERT_TRUE(child.wait_output("<<back>>"));
    EXPECT_EQ(mode_at(child.output(), "back"), "on");
    child.type("\x1b[<0;3;3M\x1b[<0;3;3mq");
    EXPECT_EQ(child.next_report(), hex(key::q));
    ASSERT_EQ(child.next_report(), "closed");
    ASSERT_TRUE(child.wait_output("<<closed>>"));
    EXPECT_EQ(mode_at(child.output(), "closed"), "off");
    EXPECT_EQ(child.wait_status(), 0);
}

TEST(TerminalMouse, AFatalSignalTurnsReportingOff) {
    pty_child child([](int out) {
        if (dev_open_terminal() != dev_open_result::opened) return 10;
        pty_report(out, "open");
        for (;;) kb_getkey();
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.next_report(), "open");
    ASSERT_TRUE(child.wait_output(reporting_on));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_status(), 128 + SIGTERM);
    const std::string &out = child.output();
    ASSERT_NE(out.rfind(reporting_off), std::string::npos);
    EXPECT_GT(out.rfind(reporting_off), out.rfind(reporting_on));
}

TEST(TerminalMouse, MouseOffInTheEnvironmentLeavesTheTerminalAlone) {
    pty_child child(
        [](int out) {
            if (dev_open_terminal() != dev_open_result::opened) return 10;
            pty_report(out, "open " + std::to_string(ms_init()));
            const uint16_t k = kb_getevent();  // the report is dropped: the key after it comes
            dev_close();
            mark("closed");
            pty_report(out, hex(k));
            return 0;
        },
        {{"TERM", "xterm"}, {"AMBREL_MOUSE", "off"}});
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.next_report(), "open 0");
    child.type("\x1b[<0;12;7M\x1b[<0;12;7mz");
    EXPECT_EQ(child.next_report(), hex(key::z));
    ASSERT_TRUE(child.wait_output("<<closed>>"));
    EXPECT_EQ(mode_at(child.output(), "closed"), "never");
    EXPECT_EQ(child.output().find("\x1b[?100"), std::string::npos);
    EXPECT_EQ(child.wait_status(), 0);
}

}  // namespace
