#include "app/web/html.h"

#include "app/bbsdata/colour_codes.h"
#include "window/device/cp437.h"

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

}  // namespace

html &html::text(std::string_view utf8) {
    for (char c : utf8) append_escaped(out_, c);
    return *this;
}

html &html::bbs(std::string_view cp437) {
    for (char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') continue;
        if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) append_escaped(out_, ch);
        else if (c == 0) out_ += ' ';
        else append_utf8(out_, cp437_to_unicode(c));  // box art, shades, accents, the control-slot symbols
    }
    return *this;
}

html &html::bbs_coloured(std::string_view cp437, colour_codes_shown codes) {
    if (codes == colour_codes_shown::strip) return bbs(strip_colour_codes(cp437));
    for (const colour_run &run : colour_runs(cp437)) {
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
