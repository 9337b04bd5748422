/*
 * Turns text in a named or detected character set into CP437 and keeps a record of what could not
 * be carried over. A charset name is first mapped to a text_charset; the conversion then settles
 * auto-detection, decodes each non-ASCII byte or sequence to Unicode and looks up its CP437 form.
 * Characters without a form become '?' and are listed with their line, and the last functions
 * reduce that list to distinct characters and label them for display.
 */
#include "charset/text_charset.h"

#include "charset/code_pages.h"
#include "charset/cp437_closest.h"

#include <algorithm>

namespace {

// The character of the well-formed UTF-8 sequence at bytes[i] and its
// length; a length of 0 when no sequence starts there (or it is overlong,
// a surrogate or beyond U+10FFFF).
std::pair<char32_t, std::size_t> utf8_at(std::string_view bytes, std::size_t i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) return {c, 1};
    // C0 and C1 could only start overlong forms and F5 and above only values past U+10FFFF, so
    // they get length 0 here, as do stray continuation bytes.
    const std::size_t len = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (len == 0 || i + len > bytes.size()) return {0, 0};
    char32_t u = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto t = static_cast<unsigned char>(bytes[i + k]);
        if ((t & 0xC0) != 0x80) return {0, 0};
        // Each continuation byte adds six bits: E2 80 94 starts as 2, becomes 0x80, then 0x2014.
        u = (u << 6) | (t & 0x3F);
    }
    const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return {0, 0};
    return {u, len};
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// Case is ignored but nothing is trimmed; an empty or unknown name gives nullopt.
std::optional<text_charset> charset_named(std::string_view name) {
    const std::string n = lower(name);
    if (n == "auto") return text_charset::auto_detect;
    if (n == "cp437") return text_charset::cp437;
    if (n == "utf-8" || n == "utf8") return text_charset::utf8;
    if (n == "cp850") return text_charset::cp850;
    if (n == "cp866") return text_charset::cp866;
    if (n == "latin1" || n == "latin-1" || n == "iso-8859-1") return text_charset::latin1;
    return std::nullopt;
}

// A single malformed sequence rejects the whole text. Pure ASCII and empty input also give false,
// which costs nothing, since to_cp437 then copies the bytes unchanged.
bool reads_as_utf8(std::string_view bytes) {
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto [u, len] = utf8_at(bytes, i);
        if (len == 0) return false;
        wide = wide || len > 1;
        i += len;
    }
    return wide;
}

cp437_text to_cp437(std::string_view bytes, text_charset charset) {
    if (charset == text_charset::auto_detect)
        charset = reads_as_utf8(bytes) ? text_charset::utf8 : text_charset::cp437;
    cp437_text out;
    if (charset == text_charset::cp437) {
        out.text = bytes;
        return out;
    }
    out.text.reserve(bytes.size());
    std::size_t line = 1;
    // A form may be longer than its source: Latin-1 A9 becomes the three bytes "(C)", so the
    // reserved size is only an estimate.
    auto put = [&](char32_t u) {
        const std::string form = cp437_form(u);
        if (form.empty()) {
            out.unconverted.push_back({u, line});
            out.text += '?';
        } else {
            out.text += form;
        }
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') ++line;
        // ASCII must bypass put, because unicode_to_cp437 refuses control characters and line ends
        // would come out as '?'.
        if (c < 0x80) {
            out.text += bytes[i++];
            continue;
        }
        if (charset == text_charset::utf8) {
            const auto [u, len] = utf8_at(bytes, i);
            if (len == 0) {
                // Skipping just one byte lets a valid sequence right after it still be decoded.
                // Only an explicitly chosen UTF-8 gets here, as detection has already checked
                // every sequence.
                out.text += bytes[i++];  // no UTF-8: taken as CP437 already
                continue;
            }
            put(u);
            i += len;
            continue;
        }
        const code_page page = charset == text_charset::cp850   ? code_page::cp850
                               : charset == text_charset::cp866 ? code_page::cp866
                                                                : code_page::latin1;
        put(code_page_to_unicode(page, c));
        ++i;
    }
    return out;
}

// Keeps the order of first appearance.
std::vector<char32_t> distinct_chars(const std::vector<unconverted_char> &chars) {
    std::vector<char32_t> out;
    for (const unconverted_char &c : chars)
        if (std::find(out.begin(), out.end(), c.unicode) == out.end()) out.push_back(c.unicode);
    return out;
}

std::string utf8_of(char32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

std::string char_label(char32_t u) {
    static const char hex[] = "0123456789ABCDEF";
    // At least four digits, more when needed: 0x1F600 gives five, "U+1F600". The bound of 8 also
    // keeps the shift below the 32 bits of the value.
    int width = 4;
    while (width < 8 && (u >> (4 * width)) != 0) ++width;
    std::string out("U+");
    for (int k = width - 1; k >= 0; --k) out += hex[(u >> (4 * k)) & 0xF];
    // C0 and C1 controls, DEL and the line and paragraph separators would
    // act on a terminal rather than show.
    const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029;
    if (!control) {
        out += ' ';
        out += utf8_of(u);
    }
    return out;
}
