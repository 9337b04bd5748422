// The exit statuses of ambrelutil.
#pragma once

constexpr int cli_done = 0;      // done; for check: nothing found
constexpr int cli_failed = 1;    // the work could not be done
constexpr int cli_usage = 2;     // invalid command line
constexpr int cli_problems = 3;  // check found problems
