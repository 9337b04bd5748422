// Signal handling of the terminal backend: giving the terminal back on every
// way out, stopping and continuing with Ctrl-Z and fg, and noticing resizes.
// The handlers do only what is safe in a signal handler (terminal attributes
// and precomputed escape sequences); repainting happens in the key wait,
// which the handlers wake through a pipe.
#pragma once

#include <cstddef>
#include <string>
#include <termios.h>

namespace devi {

// original: the terminal as it was found; program: as the backend runs it.
// leave: bytes that take the screen back to its normal state (attributes,
// cursor, alternate screen); enter: bytes that take the alternate screen again.
void term_signals_install(const termios &original, const termios &program, const std::string &leave,
                          const std::string &enter);
void term_signals_uninstall();

// Read end of the wake-up pipe; readable after a resize or a continue.
int term_wake_fd();
void term_drain_wake();
// True once after each resize / each continue after a stop.
bool term_take_resize();
bool term_take_continue();

// While a child program runs: SIGINT and SIGQUIT ignored, a stop not handled.
void term_signals_child(bool child_running);

// Gives the terminal back at once (signal-safe); used by the handlers and by
// the last-resort exit paths.
void term_restore_now();

// Writes bytes to the terminal at once, past ncurses's buffer (signal-safe);
// a terminal that takes nothing more is given up on.
void term_write_now(const char *bytes, size_t n);

}  // namespace devi
