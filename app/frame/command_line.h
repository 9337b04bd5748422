// The command line: no argument runs interactive mode; exactly two, a
// security level (0-255) and a list path, write the master file list; the
// one argument --version prints the version. Every other form is a usage error.
#pragma once

#include <cstdio>
#include <string_view>

// Exit statuses of the program.
constexpr int exit_ok = 0;
constexpr int exit_failed = 1;     // the requested work could not be done
constexpr int exit_usage = 2;      // invalid command line or level out of range

inline constexpr char usage_line[] = "Usage: ambrel [SECURITY-LEVEL LIST-FILE]\n";

// The level as the standard decimal conversion reads it: leading white space,
// one optional sign, digits up to the first non-digit; no digits give 0.
// Values beyond the range of int are held at its limits, so they never wrap
// into the valid range.
int parse_level(std::string_view text);

// Runs the program for its arguments (without the program name) when there
// is at least one, printing on `console`. Returns the exit status.
int run_command_line(int argc, const char *const *argv, std::FILE *console);
