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
constexpr uint16_t f1 = 0x3B00, f2 = 0x3C00, f3 = 0x3D00, f4 = 0x3E00, f5 = 0x3F00;
constexpr uint16_t f6 = 0x4000, f7 = 0x4100, f8 = 0x4200, f9 = 0x4300, f10 = 0x4400;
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
// Not a key: stands in the key stream where a mouse report came, for a reader
// that asked for mouse events (kb_getevent); ms_event() says what it was.
constexpr uint16_t mouse = 0xFF00;

// Letters, lower and upper case: the letter's scan code and its character.
constexpr uint16_t a = 0x1E61, A = 0x1E41;
constexpr uint16_t b = 0x3062, B = 0x3042;
constexpr uint16_t c = 0x2E63, C = 0x2E43;
constexpr uint16_t d = 0x2064, D = 0x2044;
constexpr uint16_t e = 0x1265, E = 0x1245;
constexpr uint16_t f = 0x2166, F = 0x2146;
constexpr uint16_t g = 0x2267, G = 0x2247;
constexpr uint16_t h = 0x2368, H = 0x2348;
constexpr uint16_t i = 0x1769, I = 0x1749;
constexpr uint16_t j = 0x246A, J = 0x244A;
constexpr uint16_t k = 0x256B, K = 0x254B;
constexpr uint16_t l = 0x266C, L = 0x264C;
constexpr uint16_t m = 0x326D, M = 0x324D;
constexpr uint16_t n = 0x316E, N = 0x314E;
constexpr uint16_t o = 0x186F, O = 0x184F;
constexpr uint16_t p = 0x1970, P = 0x1950;
constexpr uint16_t q = 0x1071, Q = 0x1051;
constexpr uint16_t r = 0x1372, R = 0x1352;
constexpr uint16_t s = 0x1F73, S = 0x1F53;
constexpr uint16_t t = 0x1474, T = 0x1454;
constexpr uint16_t u = 0x1675, U = 0x1655;
constexpr uint16_t v = 0x2F76, V = 0x2F56;
constexpr uint16_t w = 0x1177, W = 0x1157;
constexpr uint16_t x = 0x2D78, X = 0x2D58;
constexpr uint16_t y = 0x1579, Y = 0x1559;
constexpr uint16_t z = 0x2C7A, Z = 0x2C5A;

// A letter with Ctrl (the letter's scan code and its control character) and
// with Alt (the scan code alone): key::ctrl(key::d) is 0x2004, key::alt(key::d) 0x2000.
constexpr uint16_t ctrl(uint16_t letter) { return uint16_t((letter & 0xFF00) | (letter & 0x1F)); }
constexpr uint16_t alt(uint16_t letter) { return uint16_t(letter & 0xFF00); }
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
