/*
 * Splits an attribute byte into two colours, fits them to the terminal's depth as a style, and
 * numbers the style's colour pair.
 */
#include "window/device/term_style.h"

int pc_to_terminal_colour(int pc) {
    static constexpr int low[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // The table swaps bits 0 and 2; the brightness bit passes through. PC colour 9 gives low[1] |
    // 8 = 12.
    return low[pc & 7] | (pc & 8);
}

cell_style style_for_attr(uint8_t attr, colour_depth depth) {
    const int fg = attr & 0x0F;
    const int bg = attr >> 4;
    cell_style s;
    switch (depth) {
        case colour_depth::sixteen:
            s.fg = pc_to_terminal_colour(fg);
            s.bg = pc_to_terminal_colour(bg);
            break;
        case colour_depth::eight:
            s.fg = pc_to_terminal_colour(fg & 7);
            s.bg = pc_to_terminal_colour(bg & 7);
            s.bold = (fg & 8) != 0;
            break;
        case colour_depth::mono:
            s.bold = (fg & 8) != 0;
            s.reverse = bg != 0;
            break;
    }
    return s;
}

int colour_pair_for(const cell_style &s, colour_depth depth) {
    if (depth == colour_depth::mono || s.fg < 0 || s.bg < 0) return 0;
    const int n = depth == colour_depth::sixteen ? 16 : 8;
    // Light grey (7) on black gives 0 * n + 0, pair 0; 15 on 4 with sixteen colours gives 4 * 16 +
    // 8 = 72.
    return s.bg * n + (s.fg ^ 7);
}
