/*
 * Appends text to a page and escapes it on the way in. text() takes UTF-8 and bbs() takes CP437;
 * both copy a run of unchanged bytes in one go and then treat the single byte that ended it.
 * bbs_coloured() cuts its text into colour runs and sends each through bbs(), so the escaping is
 * the same with or without colours. url_path_part() is separate and encodes for a URL, not for
 * HTML.
 */
#include "app/web/html.h"

#include "app/bbsdata/colour_codes.h"
#include "charset/cp437.h"

namespace {

void append_escaped(std::string &out, char c) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += c;
    }
}

// Covers code points up to U+FFFF in one to three bytes; there is no four-byte form. The full
// block U+2588 becomes E2 96 88.
void append_utf8(std::string &out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Bytes that go into a page as they are: printable ASCII but the five
// that escaping changes.
bool passes(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\''; }

}  // namespace

html &html::text(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Bytes from 0x80 up belong to the run, so multi-byte characters pass through whole. The
        // input must therefore be UTF-8 already; CP437 text has to go through bbs().
        std::size_t j = i;
        while (j < utf8.size() && (passes(static_cast<unsigned char>(utf8[j])) || static_cast<unsigned char>(utf8[j]) >= 0x80)) ++j;
        out_.append(utf8, i, j - i);
        if (j < utf8.size()) append_escaped(out_, utf8[j++]);
        i = j;
    }
    return *this;
}

html &html::bbs(std::string_view cp437) {
    std::size_t i = 0;
    while (i < cp437.size()) {
        std::size_t j = i;
        while (j < cp437.size() && passes(static_cast<unsigned char>(cp437[j]))) ++j;
        out_.append(cp437, i, j - i);
        if (j == cp437.size()) break;
        // CR, LF and tab are taken before the last branch, which would otherwise look them up as
        // symbols like the other control bytes. A zero byte becomes a space.
        const auto c = static_cast<unsigned char>(cp437[j]);
        if (c == '\r') {
            // dropped: CR LF ends a line as LF does
        } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
            append_escaped(out_, cp437[j]);
        } else if (c == 0) {
            out_ += ' ';
        } else {
            append_utf8(out_, cp437_to_unicode(c));  // box art, shades, accents, the control-slot symbols
        }
        i = j + 1;
    }
    return *this;
}

html &html::bbs_coloured(std::string_view cp437, colour_codes_shown codes) {
    // Most texts hold no code at all.
    if (cp437.find_first_of("\x1b@|") == std::string_view::npos) return bbs(cp437);
    if (codes == colour_codes_shown::strip) return bbs(strip_colour_codes(cp437));
    for (const colour_run &run : colour_runs(cp437)) {
        // Text in both default colours needs no span. If either differs, both numbers are written:
        // foreground 14 on background 1 gives the classes f14 and b1.
        const bool plain = run.fg == colour_default_fg && run.bg == colour_default_bg;
        if (!plain) {
            out_ += "<span class=\"f";
            out_ += std::to_string(run.fg);
            out_ += " b";
            out_ += std::to_string(run.bg);
            out_ += "\">";
        }
        bbs(run.text);
        if (!plain) out_ += "</span>";
    }
    return *this;
}

html &html::number(std::uint64_t n) {
    out_ += std::to_string(n);
    return *this;
}

html &html::number(std::int64_t n) {
    out_ += std::to_string(n);
    return *this;
}

std::string url_path_part(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // As unsigned, a byte from 0x80 up shifts to a digit index of 8 to 15; a negative char
        // would index outside the table. A space, 0x20, becomes %20.
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
