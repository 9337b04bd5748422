/*
 * Converts text between CP437 and UTF-8; the three functions towards UTF-8 share one loop and
 * differ only in which control bytes stay raw.
 */
#include "app/cli/utf8_text.h"

#include "charset/cp437.h"
#include "charset/text_charset.h"

namespace {

enum class controls { kept, shown, shown_but_line_ends };

std::string to_utf8(std::string_view cp437, controls how) {
    std::string out;
    out.reserve(cp437.size());
    for (char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        // 0x00 is not counted as a control, so a NUL goes through unchanged in each mode.
        const bool control = (c >= 0x01 && c < 0x20) || c == 0x7F;
        // With shown_but_line_ends, 0x0A stays raw, but 0x0D and 0x1B still go through the table.
        const bool as_is = c < 0x80 && (!control || how == controls::kept ||
                                        (how == controls::shown_but_line_ends && c == '\n'));
        if (as_is) {
            out += ch;
            continue;
        }
        out += utf8_of(cp437_to_unicode(c));
    }
    return out;
}

}  // namespace

std::string cp437_to_utf8(std::string_view cp437) { return to_utf8(cp437, controls::kept); }
std::string cp437_to_shown_utf8(std::string_view cp437) { return to_utf8(cp437, controls::shown); }
std::string cp437_rows_to_shown_utf8(std::string_view cp437) { return to_utf8(cp437, controls::shown_but_line_ends); }

std::string utf8_to_cp437(std::string_view utf8) { return to_cp437(utf8, text_charset::utf8).text; }
