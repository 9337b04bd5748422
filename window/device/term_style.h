// How a PC text attribute is shown on a terminal of a given colour depth.
#pragma once

#include <cstdint>

enum class colour_depth { mono, eight, sixteen };

struct cell_style {
    int fg = -1;  // terminal colour number 0-15, -1 in monochrome
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

// Terminal (ANSI) colour number of PC colour 0-15: the PC counts blue, green,
// cyan, red, ... where the terminal counts red, green, yellow, blue, ...
int pc_to_terminal_colour(int pc);

// Style of attribute attr (foreground in the low nibble, background in the
// high nibble, background 8-15 bright):
// - sixteen colours: both colours as they are;
// - eight colours: bright foregrounds in bold, backgrounds lose brightness;
// - monochrome: bold for a bright foreground, reverse for any background but
//   black.
cell_style style_for_attr(uint8_t attr, colour_depth depth);

// Colour pair number for a style of a colour terminal: pair 0 is light grey
// on black, so the terminal's default pair serves the PC's default attribute.
// Needs depth x depth pairs (8 x 8 or 16 x 16).
int colour_pair_for(const cell_style &s, colour_depth depth);
