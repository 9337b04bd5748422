// Key words of the PC keyboard: scan code in the high byte, character in the
// low byte. The names are the keys the system's dialogs know; the functions
// give the word of any key a terminal can send.
#pragma once

#include <cstdint>

namespace key {
constexpr uint16_t esc = 0x011B;
constexpr uint16_t enter = 0x1C0D;
constexpr uint16_t ctrl_enter = 0x1C0A;
constexpr uint16_t backspace = 0x0E08;
constexpr uint16_t tab = 0x0F09;
constexpr uint16_t shift_tab = 0x0F00;
constexpr uint16_t space = 0x3920;
constexpr uint16_t ctrl_c = 0x2E03;
constexpr uint16_t ctrl_backslash = 0x2B1C;
constexpr uint16_t f1 = 0x3B00;   // F1 to F10 are 0x3B00 to 0x4400
constexpr uint16_t f10 = 0x4400;
constexpr uint16_t f11 = 0x8500;
constexpr uint16_t f12 = 0x8600;
constexpr uint16_t home = 0x4700;
constexpr uint16_t up = 0x4800;
constexpr uint16_t pgup = 0x4900;
constexpr uint16_t left = 0x4B00;
constexpr uint16_t centre = 0x4C00;  // keypad 5
constexpr uint16_t right = 0x4D00;
constexpr uint16_t end = 0x4F00;
constexpr uint16_t down = 0x5000;
constexpr uint16_t pgdn = 0x5100;
constexpr uint16_t ins = 0x5200;
constexpr uint16_t del = 0x5300;
}  // namespace key

// Modifier bits of an extended key, as terminals report them.
enum key_modifier : unsigned { mod_shift = 1, mod_alt = 2, mod_ctrl = 4 };

// The word of a byte typed alone: printable ASCII with its scan code on a US
// keyboard, control characters as Ctrl combinations (0x08 and 0x7F both give
// Backspace, 0x09 Tab, 0x0D Enter, 0x1B Esc), bytes 0x80-0xFF as CP437
// characters with scan code 0.
uint16_t key_word_for_char(unsigned char c);

// The word of Alt and the key that gives byte c (the byte a terminal sends
// after Esc for an Alt combination); 0 when there is none.
uint16_t key_word_alt(unsigned char c);

// The word of an extended key (cursor keys, Home, End, PgUp, PgDn, Ins, Del,
// F1-F12) with modifiers: Alt and Ctrl give the PC's other words, Shift
// changes only the function keys. 0 when the combination has no word.
uint16_t key_word_modified(uint16_t plain, unsigned mods);
