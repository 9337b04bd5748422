// The command shell: the operator's own shell, and back to the same screen
// and the same current directory.
#pragma once

#include <string>

// The program run as the shell: COMSPEC when set, else SHELL, else /bin/sh.
std::string command_shell();

// D of every list: clears the terminal, prints "Type EXIT<- to Return to
// Ambrel", sets PROMPT ("[AMBREL] $p$g") and PS1 ("[AMBREL] $PWD>", which
// the shell expands to the current directory at every prompt) in the
// environment and runs the shell with the terminal handed over; afterwards the screen and the current directory are exactly as
// before.
void run_shell();
