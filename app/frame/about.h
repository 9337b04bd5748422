// The about window beside the main menu.
#pragma once

#include <cstdint>

// Writes the about text into window w: banner, what the program is, its
// version, in the about window's colours.
void write_about(int16_t w);

// The lines and their foreground colours, in order (for the window and its tests).
struct about_line {
    int16_t fg;
    const char *text;
};
extern const about_line about_lines[];
extern const int about_line_count;
