// The one-line text prompt: a field written at the hardware cursor through
// the console output, outside every virtual screen.
#pragma once

#include <cstdint>
#include <string_view>

constexpr uint8_t read_line_attr = 0x1E;  // yellow on blue
constexpr int read_line_buffer = 80;      // so at most 79 characters
constexpr int16_t read_line_entered = -2;
constexpr int16_t read_line_cancelled = -1;

// Reads at most max_length characters into destination (which holds
// max_length + 1 bytes). Returns -2 with the text, NUL-terminated and exactly
// as typed, or "*.*" for an empty field when empty_means_all is 1; -1 when
// cancelled (Esc, or an empty field otherwise), destination untouched.
// The field opens with initial already typed in (its characters that the
// field takes, at most max_length of them) and the cursor after it; the
// operator edits it with the same keys. Without one it opens empty.
int16_t read_line(char *destination, int16_t max_length, int16_t empty_means_all,
                  std::string_view initial = {});
