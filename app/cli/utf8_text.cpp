#include "app/cli/utf8_text.h"

#include "window/device/cp437.h"

std::string cp437_to_utf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
            continue;
        }
        const char32_t u = cp437_to_unicode(c);  // all of 0x80-0xFF lie below 0x10000
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}
