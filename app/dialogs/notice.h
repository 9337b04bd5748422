// What operations say at the console besides their own windows: a one-line
// " Any Key To Continue " notice, and the key that interrupts a long run
// between areas.
#pragma once

#include <string>
#include <string_view>

// The text of an " Any Key To Continue " box for one line: three line ends,
// then the line centred in the box's 78 columns.
std::string notice_text(std::string_view line);

// Shows that box (title " Any Key To Continue ") and waits for a key.
void show_notice(std::string_view line);

// A key waiting at the console is read and dropped (both halves of a key
// without a character). True when there was one.
bool interrupt_key_pressed();
