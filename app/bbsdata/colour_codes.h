// Colour codes in BBS text: ANSI SGR sequences (ESC [ ... m), "@X" codes
// (@X followed by the background and foreground as hex digits, as in @X1F)
// pipe codes (|00-|15 foreground, |16-|23 background) and heart codes
// (Ctrl-C followed by a digit; their colours are a BBS's own, so they are
// taken out and the colour left as it was). A text splits
// into runs of one colour each, the codes taken out. Other ANSI sequences
// (cursor moves, screen clears) are taken out too; what only looks like a
// code ("@XZZ", "|99", a lone "|") stays text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The DOS palette: 0 black ... 7 light grey, 8 dark grey ... 15 white.
constexpr std::uint8_t colour_default_fg = 7;
constexpr std::uint8_t colour_default_bg = 0;

struct colour_run {
    std::uint8_t fg = colour_default_fg;  // 0-15
    std::uint8_t bg = colour_default_bg;  // 0-15
    std::string text;                     // the bytes of the text, codes removed
    bool operator==(const colour_run &) const = default;
};

// The runs of a text, in order; neighbouring runs of one colour are one, and
// no run is empty. Every text starts light grey on black; a line end does
// not reset the colour.
std::vector<colour_run> colour_runs(std::string_view text);

// The text with every code taken out.
std::string strip_colour_codes(std::string_view text);

// Whether the text holds a code.
bool holds_colour_codes(std::string_view text);
