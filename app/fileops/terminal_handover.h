// Handing the terminal to a child program and taking it back.
#pragma once

#include "platform/child.h"

#include <string>
#include <vector>

// The device layer's way of handing the terminal to a child program and
// taking it back with the screen repainted.
const pf_terminal_hooks &device_terminal_hooks();

// A program run with an argument vector (its first word names the program,
// looked for along PATH), no shell in between, with the terminal handed
// over; the child's standard output goes to stdout_fd when that is not -1.
// -1 for an empty vector or a program that could not be started.
int run_program_words(const std::vector<std::string> &words, int stdout_fd = -1);
