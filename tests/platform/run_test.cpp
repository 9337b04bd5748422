// Running child programs: results, captured output, the signals a child gets,
// and the terminal handed over once around nested loans.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/child.h"
#include "tests/support/case_name.h"
#include "tools/samplebbs/scratch_dir.h"

namespace {

struct status_case {
    const char *name;
    const char *command;
    int status;
};

class CommandStatus : public ::testing::TestWithParam<status_case> {};

// A normal exit gives the exit code, and death by a signal gives 128 plus its number: SIGTERM is
// 15, so 143. An unknown program gives 127 here because the shell itself started and reported it.
TEST_P(CommandStatus, ResultTellsHowTheChildEnded) {
    EXPECT_EQ(pf_run_command(GetParam().command), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandStatus,
                         ::testing::Values(status_case{"exit_0", "exit 0", 0}, status_case{"exit_3", "exit 3", 3},
                                           status_case{"killed_by_sigterm", "kill -TERM $$", 128 + SIGTERM},
                                           status_case{"program_not_found", "no-such-program-here 2>/dev/null", 127}),
                         by_case_name());

// Without a shell in between, a failed start is reported as -1, which cannot be mistaken for an
// exit code (0 to 255).
TEST(RunProgram, ProgramThatCannotStartGivesMinusOne) {
    EXPECT_EQ(pf_run_program("no-such-program-here", {"no-such-program-here"}), -1);
    EXPECT_EQ(pf_run_program("/nonexistent/dir/prog", {"prog"}), -1);
}

TEST(RunProgram, ArgumentsArriveAsGivenAndPathIsSearched) {
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    pf_child_options o;
    o.stdout_fd = fileno(out);
    // argv[0] is passed through as well as every argument, blanks included:
    // the shell's own command line shows them.
    EXPECT_EQ(pf_run_program("sh", {"my-zero", "-c", "tr '\\0' '|' </proc/$$/cmdline", "one two"}, o), 0);
    // Parent and child share one file offset, which the child's output has moved to the end, so
    // reading must start over from 0.
    std::rewind(out);
    char buf[128] = {};
    // One byte is held back so the zeroed buffer stays terminated.
    std::fread(buf, 1, sizeof buf - 1, out);
    EXPECT_STREQ(buf, "my-zero|-c|tr '\\0' '|' </proc/$$/cmdline|one two|");
    std::fclose(out);
}

TEST(RunProgram, AWorkingDirectoryIsTheChildsAloneAndAMissingOneStartsNothing) {
    scratch_dir dir;
    dir.mkdir("work");
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    pf_child_options o;
    o.stdout_fd = fileno(out);
    o.working_directory = dir / "work";
    EXPECT_EQ(pf_run_program("sh", {"sh", "-c", "pwd -P"}, o), 0);
    std::rewind(out);
    char buf[4096] = {};
    std::fread(buf, 1, sizeof buf - 1, out);
    // pwd -P prints the path with links resolved, so the scratch path is made canonical before
    // comparing, in case it runs through a link.
    EXPECT_EQ(std::string(buf), std::filesystem::canonical(dir / "work").string() + "\n");
    char after[4096];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
    o.working_directory = dir / "gone";
    o.stdout_fd = -1;
    // sh can be started and would exit 0, so -1 can only come from the missing directory.
    EXPECT_EQ(pf_run_program("sh", {"sh", "-c", "exit 0"}, o), -1);
    std::fclose(out);
}

TEST(RunCommand, OutputGoesToTheGivenDescriptorOnly) {
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    pf_child_options o;
    o.stdout_fd = fileno(out);
    EXPECT_EQ(pf_run_command("printf 'line 1\\nline 2\\n'", o), 0);
    std::rewind(out);
    char buf[64] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, out), 14u);
    EXPECT_STREQ(buf, "line 1\nline 2\n");
    std::fclose(out);
}

TEST(RunCommand, ChildGetsDefaultSignalHandling) {
    // The program ignores SIGINT while a child has the terminal; the child
    // must not inherit that, or Ctrl-C would not stop it.
    void (*old_int)(int) = std::signal(SIGINT, SIG_IGN);
    sigset_t block, old_mask;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    // Ignored signals and the blocked mask both survive exec, so both must be reset in the child.
    // Otherwise the shell would outlive its own kill and reach exit 0, giving 0 in place of 130 or
    // 143.
    sigprocmask(SIG_BLOCK, &block, &old_mask);
    const int by_int = pf_run_command("kill -INT $$; exit 0");
    const int by_term = pf_run_command("kill -TERM $$; exit 0");
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    std::signal(SIGINT, old_int);
    EXPECT_EQ(by_int, 128 + SIGINT);
    EXPECT_EQ(by_term, 128 + SIGTERM);
}

// The hooks and the child write into one log, so their order shows.
std::string hook_log_path;
// Opens and closes the log for each line, so the text is in the file before a child appends its
// own; a stream kept open could hold it back in its buffer and spoil the order.
void log_line(const char *text) {
    if (std::FILE *f = std::fopen(hook_log_path.c_str(), "a")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}
void hand_over() { log_line("over\n"); }
void take_back() { log_line("back\n"); }

TEST(TerminalLoan, HooksRunOnceAroundNestedLoansAndChildren) {
    scratch_dir dir;
    hook_log_path = dir / "log";
    const pf_terminal_hooks hooks{hand_over, take_back};
    pf_child_options o;
    o.terminal = &hooks;
    const std::string child = "echo child >> '" + hook_log_path + "'";
    {
        // The outer loan hands the terminal over, and the two commands inside it find it already
        // lent, so they run no hook. After the block the count is 0 and the last command makes a
        // full loan of its own: over, child, back.
        pf_terminal_loan outer(hooks);
        EXPECT_EQ(pf_terminal_loans(), 1);
        pf_run_command(child, o);
        pf_run_command(child, o);
        EXPECT_EQ(pf_terminal_loans(), 1);
    }
    EXPECT_EQ(pf_terminal_loans(), 0);
    pf_run_command(child, o);
    EXPECT_EQ(read_whole_file(hook_log_path), "over\nchild\nchild\nback\nover\nchild\nback\n");
}

TEST(TerminalLoan, TakenBackAlsoWhenTheChildCannotStart) {
    scratch_dir dir;
    hook_log_path = dir / "log";
    const pf_terminal_hooks hooks{hand_over, take_back};
    pf_child_options o;
    o.terminal = &hooks;
    EXPECT_EQ(pf_run_program("no-such-program-here", {"x"}, o), -1);
    EXPECT_EQ(read_whole_file(hook_log_path), "over\nback\n");
    EXPECT_EQ(pf_terminal_loans(), 0);
}

TEST(Environment, SetVariableReachesLaterChildren) {
    env_guard keep("AMBREL_CHILD_TEST", nullptr);
    ASSERT_TRUE(pf_setenv("AMBREL_CHILD_TEST", "[AMBREL] $p$g"));
    // The single quotes keep the shell from expanding $p and $g in the expected text, and the
    // double quotes keep the variable's value one word.
    EXPECT_EQ(pf_run_command("test \"$AMBREL_CHILD_TEST\" = '[AMBREL] $p$g'"), 0);
}

}  // namespace
