#include "app/archive_desc/desc_clean.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr char ctrl_z = 0x1A;
constexpr char esc = 0x1B;
constexpr std::size_t sauce_size = 128;
constexpr std::size_t comment_line_size = 64;
constexpr int tab_width = 8;

// The text without a SAUCE record at its end (a 128-byte record starting
// "SAUCE00"), and without the comment block ("COMNT" and 64-byte lines)
// that the record announces before itself.
std::string_view without_sauce(std::string_view raw) {
    if (raw.size() < sauce_size) return raw;
    const std::size_t at = raw.size() - sauce_size;
    if (raw.substr(at, 7) != "SAUCE00") return raw;
    std::string_view kept = raw.substr(0, at);
    const std::size_t comments = static_cast<unsigned char>(raw[at + 104]);
    const std::size_t block = 5 + comments * comment_line_size;
    if (comments > 0 && kept.size() >= block && kept.substr(kept.size() - block, 5) == "COMNT")
        kept.remove_suffix(block);
    return kept;
}

bool in(std::string_view s, std::size_t i, unsigned char lo, unsigned char hi) {
    return i < s.size() && static_cast<unsigned char>(s[i]) >= lo && static_cast<unsigned char>(s[i]) <= hi;
}

// The length of the escape sequence at s[0] == ESC: a control sequence
// (ESC [, parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final
// byte 0x40-0x7E), or ESC, intermediate bytes and a final byte 0x30-0x7E
// (ESC 7, ESC ( B and the like). A sequence broken by any other byte ends
// before that byte, which stays text.
std::size_t escape_length(std::string_view s) {
    std::size_t i = 1;
    if (i < s.size() && s[i] == '[') {
        ++i;
        while (in(s, i, 0x30, 0x3F)) ++i;
        while (in(s, i, 0x20, 0x2F)) ++i;
        if (in(s, i, 0x40, 0x7E)) ++i;
        return i;
    }
    while (in(s, i, 0x20, 0x2F)) ++i;
    if (in(s, i, 0x30, 0x7E)) ++i;
    return i;
}

void end_line(std::vector<std::string> &lines, std::string &line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    line.clear();
}

// Box drawing, shades and blocks (CP437 0xB0-0xDF).
bool box_char(unsigned char c) { return c >= 0xB0 && c <= 0xDF; }
bool bar_char(unsigned char c) { return c == '|' || c == 0xB3 || c == 0xBA || c == 0xDB || c == 0xDD || c == 0xDE; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A line that is nothing but a frame's rule: three or more characters of box
// drawing or of ASCII's + - = | _ * ~, a horizontal one among them.
bool rule_line(std::string_view line) {
    const std::string_view t = trimmed(line);
    if (t.size() < 3) return false;
    bool horizontal = false;
    for (char ch : t) {
        const auto c = static_cast<unsigned char>(ch);
        const bool ascii = c == '+' || c == '-' || c == '=' || c == '|' || c == '_' || c == '*' || c == '~';
        if (!ascii && !box_char(c)) return false;
        horizontal = horizontal || (c != '|' && c != '+' && c != 0xB3 && c != 0xBA);
    }
    return horizontal;
}

bool blank_line(std::string_view line) { return trimmed(line).empty(); }

// Takes a frame off the lines: its top and bottom rules and, when every
// line between them has one, its left and right bars (with the blanks next
// to them that all lines share, so that indentation inside the frame stays).
// Side bars without a rule above or below count only when every line has
// both.
void remove_frame(std::vector<std::string> &lines) {
    std::size_t first = 0, last = lines.size();
    while (first < last && blank_line(lines[first])) ++first;
    while (last > first && blank_line(lines[last - 1])) --last;
    const std::size_t frame_begin = first, frame_end = last;  // with the rules
    bool ruled = false;
    if (first < last && rule_line(lines[first])) ++first, ruled = true;
    if (last > first && rule_line(lines[last - 1])) --last, ruled = true;
    bool left = first < last, right = first < last;
    for (std::size_t k = first; k < last; ++k) {
        if (blank_line(lines[k]) || rule_line(lines[k])) continue;
        const std::string_view t = trimmed(lines[k]);
        left = left && bar_char(static_cast<unsigned char>(t.front()));
        right = right && t.size() > 1 && bar_char(static_cast<unsigned char>(t.back()));
    }
    if (!ruled && !(left && right)) return;
    std::vector<std::string> body;
    std::size_t indent = std::string::npos;
    for (std::size_t k = first; k < last; ++k) {
        if (rule_line(lines[k])) continue;  // a separator inside the frame
        std::string_view t = trimmed(lines[k]);
        if (left && !t.empty()) t.remove_prefix(1);
        if (right && !t.empty()) t.remove_suffix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        if (!t.empty() && left) indent = std::min(indent, t.find_first_not_of(' '));
        body.emplace_back(t);
    }
    if (left && indent != std::string::npos)
        for (std::string &b : body) b.erase(0, std::min(indent, b.size()));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(frame_begin),
                lines.begin() + static_cast<std::ptrdiff_t>(frame_end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(frame_begin), body.begin(), body.end());
}

}  // namespace

std::vector<std::string> clean_desc_text(std::string_view raw) {
    raw = without_sauce(raw);
    if (const std::size_t z = raw.find(ctrl_z); z != std::string_view::npos) raw = raw.substr(0, z);

    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < raw.size();) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == esc) {
            i += escape_length(raw.substr(i));
        } else if (c == '\r') {
            end_line(lines, line);
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
        } else if (c == '\n') {
            end_line(lines, line);
            ++i;
        } else if (c == '\t') {
            line.append(tab_width - line.size() % tab_width, ' ');
            ++i;
        } else {
            if (c >= 0x20 && c != 0x7F) line.push_back(static_cast<char>(c));
            ++i;
        }
    }
    if (!line.empty()) end_line(lines, line);
    remove_frame(lines);
    return lines;
}
