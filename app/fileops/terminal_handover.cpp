/*
 * Runs a child program with the window device's suspend and resume functions passed along as
 * terminal hooks.
 */
#include "app/fileops/terminal_handover.h"

#include "window/device/device.h"

const pf_terminal_hooks &device_terminal_hooks() {
    // Static, since callers hold only a reference or pointer.
    static const pf_terminal_hooks hooks{dev_suspend, dev_resume};
    return hooks;
}

int run_program_words(const std::vector<std::string> &words, int stdout_fd) {
    if (words.empty()) return -1;
    pf_child_options options;
    options.terminal = &device_terminal_hooks();
    options.stdout_fd = stdout_fd;
    return pf_run_program(words[0], words, options);
}
