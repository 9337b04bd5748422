// The command line of ambrelutil:
//   ambrelutil [--bbs DIR] COMMAND [ARGUMENTS] [OPTIONS]
// parsed with CLI11; runs the command and returns the exit status.
#pragma once

int ambrelutil_main(int argc, char **argv);
