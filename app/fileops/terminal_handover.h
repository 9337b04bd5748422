// Handing the terminal to a child program and taking it back.
#pragma once

#include "platform/child.h"

#include <string>

// The device layer's way of handing the terminal to a child program and
// taking it back with the screen repainted.
const pf_terminal_hooks &device_terminal_hooks();

// A command line through /bin/sh -c with the terminal handed over; the
// child's standard output goes to stdout_fd when that is not -1.
int run_command_line(const std::string &command_line, int stdout_fd = -1);
