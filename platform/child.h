// Child programs: the one place that runs them. Each runs synchronously; the
// caller waits until it has ended.
//
// The terminal. This layer knows nothing of the screen, so the caller says
// how the terminal is handed to a child and taken back, as a pair of hooks
// (the program passes the device layer's dev_suspend and dev_resume: the
// terminal in the state it had before the program started, then the program's
// screen repainted). A pf_terminal_loan holds the terminal handed over for its
// lifetime. Loans nest: only the outermost one calls the hooks, so a session
// that clears the screen, prints a line and runs two programs hands the
// terminal over once. pf_run_program and pf_run_command take a loan of their
// own for the time the child runs when they are given hooks.
//
// Also here: the exact place to come back to after a child (the current
// directory, held open).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pf_terminal_hooks {
    void (*hand_over)() = nullptr;
    void (*take_back)() = nullptr;
};

class pf_terminal_loan {
public:
    explicit pf_terminal_loan(const pf_terminal_hooks &hooks);
    ~pf_terminal_loan();
    pf_terminal_loan(const pf_terminal_loan &) = delete;
    pf_terminal_loan &operator=(const pf_terminal_loan &) = delete;
};

// How many loans are held now (0: the program has the terminal).
int pf_terminal_loans();

// For a signal that ends the program while it waits for a child: asks the
// child to end (SIGTERM), kills it after a second, and reaps it, so that its
// work directory can be removed. Does nothing when no child runs. Safe to
// call from a signal handler.
void pf_end_running_child();

struct pf_child_options {
    // Hooks for handing the terminal over; null keeps it as it is.
    const pf_terminal_hooks *terminal = nullptr;
    // When not -1, the child's standard output goes to this descriptor.
    int stdout_fd = -1;
    // When above 0, the child runs in a process group of its own, which is
    // killed (SIGKILL) when the child has not ended after this many seconds,
    // and once it has ended, so that nothing it started outlives it.
    int time_limit_seconds = 0;
    // When not empty, the child starts in this directory instead of the
    // current one, which stays as it is for the program's other threads.
    std::string working_directory;
};

// Runs a program (looked for along PATH when the name has no "/") with the
// given argument vector, argv[0] included, and waits for it. The child starts
// with the default handling of every signal and none blocked. Returns its exit
// status, 128 + the signal number when a signal ended it, or -1 when it could
// not be started.
int pf_run_program(const std::string &program, const std::vector<std::string> &argv,
                   const pf_child_options &options = {});

// Runs a command line through /bin/sh -c; the result as for pf_run_program.
int pf_run_command(const std::string &command_line, const pf_child_options &options = {});

// Sets a variable in this program's environment, which every later child
// inherits. False when it cannot be set.
bool pf_setenv(const char *name, const std::string &value);

// Clears the terminal's screen and homes its cursor, when standard output is
// a terminal (for the normal screen a child is about to use).
void pf_clear_terminal();

// Writes a text on standard output at once.
void pf_print_terminal(std::string_view text);

// The current directory, held open from construction, so that restore() comes
// back to that very directory even when its name was changed meanwhile.
class pf_saved_place {
public:
    pf_saved_place();
    ~pf_saved_place();
    pf_saved_place(const pf_saved_place &) = delete;
    pf_saved_place &operator=(const pf_saved_place &) = delete;

    bool valid() const { return fd_ >= 0; }
    // Makes the saved directory current again. False when it cannot.
    bool restore() const;

private:
    int fd_ = -1;
};
