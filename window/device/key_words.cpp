#include "window/device/key_words.h"

namespace {

// Scan codes of the printable ASCII characters, 0x20 to 0x7E, US layout.
constexpr uint8_t ascii_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

uint16_t word(unsigned scan, unsigned ch) { return static_cast<uint16_t>((scan << 8) | ch); }

struct modified_key {
    uint16_t plain;
    uint8_t ctrl_scan;
    uint8_t alt_scan;
};

// Extended keys with their Ctrl and Alt scan codes (0: no such word).
constexpr modified_key extended[] = {
    {key::up, 0x8D, 0x98},   {key::down, 0x91, 0xA0}, {key::left, 0x73, 0x9B},
    {key::right, 0x74, 0x9D}, {key::home, 0x77, 0x97}, {key::end, 0x75, 0x9F},
    {key::pgup, 0x84, 0x99},  {key::pgdn, 0x76, 0xA1}, {key::ins, 0x92, 0xA2},
    {key::del, 0x93, 0xA3},   {key::centre, 0x8F, 0},
};

}  // namespace

uint16_t key_word_for_char(unsigned char c) {
    if (c >= 0x20 && c <= 0x7E) return word(ascii_scan[c - 0x20], c);
    if (c >= 0x80) return word(0, c);
    switch (c) {
        case 0x00: return 0x0300;  // Ctrl-@
        case 0x08: return key::backspace;
        case 0x09: return key::tab;
        case 0x0A: return key::ctrl_enter;
        case 0x0D: return key::enter;
        case 0x1B: return key::esc;
        case 0x1C: return word(0x2B, c);  // Ctrl-backslash
        case 0x1D: return word(0x1B, c);  // Ctrl-]
        case 0x1E: return word(0x07, c);  // Ctrl-^
        case 0x1F: return word(0x0C, c);  // Ctrl-_
        case 0x7F: return key::backspace;
        default: break;
    }
    // Ctrl-A to Ctrl-Z: the letter's scan code and the control character.
    return word(ascii_scan['A' + c - 1 - 0x20], c);
}

uint16_t key_word_alt(unsigned char c) {
    if (c >= '1' && c <= '9') return word(0x78 + (c - '1'), 0);
    switch (c) {
        case '0': return 0x8100;
        case '-': return 0x8200;
        case '=': return 0x8300;
        case ' ': return key::space;  // Alt-Space gives Space on the PC
        case 0x08:
        case 0x7F: return 0x0E00;
        case 0x09: return 0xA500;
        case 0x0D: return 0x1C00;
        default: break;
    }
    if (c >= 0x21 && c <= 0x7E) return word(ascii_scan[c - 0x20], 0);
    if (c >= 0x01 && c <= 0x1A) return word(ascii_scan['A' + c - 1 - 0x20], 0);
    return 0;
}

uint16_t key_word_modified(uint16_t plain, unsigned mods) {
    const unsigned scan = plain >> 8;
    const bool alt = (mods & mod_alt) != 0;
    const bool ctrl = (mods & mod_ctrl) != 0;
    const bool shift = (mods & mod_shift) != 0;
    // Function keys: F1-F10 have Shift, Ctrl and Alt rows; F11, F12 likewise.
    if (scan >= 0x3B && scan <= 0x44) {
        const unsigned n = scan - 0x3B;
        if (alt) return word(0x68 + n, 0);
        if (ctrl) return word(0x5E + n, 0);
        if (shift) return word(0x54 + n, 0);
        return plain;
    }
    if (scan == 0x85 || scan == 0x86) {
        const unsigned n = scan - 0x85;
        if (alt) return word(0x8B + n, 0);
        if (ctrl) return word(0x89 + n, 0);
        if (shift) return word(0x87 + n, 0);
        return plain;
    }
    if (!alt && !ctrl) return plain;
    for (const modified_key &k : extended) {
        if (k.plain != plain) continue;
        const uint8_t s = alt ? k.alt_scan : k.ctrl_scan;
        return s ? word(s, 0) : 0;
    }
    return 0;
}
