#include "app/archive_desc/desc_map.h"

#include "app/bbsdata/colour_codes.h"

#include "app/archive_desc/desc_clean.h"

namespace {

// A letter or a digit of ASCII or CP437 (the accented letters 0x80-0x9A and
// 0xA0-0xA5, and sharp s 0xE1).
bool letter_or_digit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0x9A) ||
           (c >= 0xA0 && c <= 0xA5) || c == 0xE1;
}

bool usable(const std::string &line) {
    for (char c : line)
        if (letter_or_digit(static_cast<unsigned char>(c))) return true;
    return false;
}

void trim_right(std::string &s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Trimmed at both ends, every run of blanks made one.
std::string squeezed(const std::string &line) {
    std::string out;
    for (char c : line) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    trim_right(out);
    return out;
}

// Expects squeezed input. With a letter at index 58, a blank at 50 moves the cut there, but one at
// 40 lies before 58 - 15 = 43 and the cut stays at 58. A blank at index 58 itself means the first
// 58 characters already end on a whole word.
std::string cut_description(std::string s) {
    if (s.size() <= desc_field_chars) return s;
    std::size_t at = desc_field_chars;
    if (s[at] != ' ') {
        const std::size_t blank = s.rfind(' ', desc_field_chars - 1);
        if (blank != std::string::npos && blank >= desc_field_chars - desc_cut_window) at = blank;
    }
    s.resize(at);
    trim_right(s);
    return s;
}

// One cleaned line as lines of at most ext_line_chars, appended to out.
void wrap(std::string line, std::vector<std::string> &out) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text >= ext_line_chars) line.erase(0, text);  // an indent wider than a line is dropped
    while (line.size() > ext_line_chars) {
        std::size_t at = ext_line_chars;
        if (line[at] != ' ') {
            const std::size_t blank = line.rfind(' ', ext_line_chars - 1);
            // A blank inside the indent is no break, as it would push an empty piece. Four blanks
            // and a 60-letter word are therefore cut hard at 59.
            if (blank != std::string::npos && line.find_first_not_of(' ') < blank) at = blank;
        }
        std::string piece = line.substr(0, at);
        trim_right(piece);
        out.push_back(std::move(piece));
        // Blanks at the break are skipped, so a continuation starts with text and does not repeat
        // the indent.
        const std::size_t next = line.find_first_not_of(' ', at);
        line = next == std::string::npos ? std::string() : line.substr(next);
    }
    if (!line.empty()) out.push_back(std::move(line));
}

}  // namespace

std::optional<desc_fields> map_desc_lines(const std::vector<std::string> &lines) {
    std::size_t first = 0;
    while (first < lines.size() && !usable(lines[first])) ++first;
    if (first == lines.size()) return std::nullopt;
    desc_fields fields;
    const std::string line_one = squeezed(lines[first]);
    fields.description = cut_description(line_one);
    // What the field has no room for opens the extended description.
    const std::size_t rest = line_one.find_first_not_of(' ', fields.description.size());

    auto blank = [](const std::string &s) { return s.find_first_not_of(' ') == std::string::npos; };
    std::size_t begin = first + 1, end = lines.size();
    while (begin < end && blank(lines[begin])) ++begin;
    while (end > begin && blank(lines[end - 1])) --end;

    std::vector<std::string> ext;
    if (rest != std::string::npos) wrap(line_one.substr(rest), ext);
    // Lines past the tenth are counted, not kept; past a bound far beyond
    // any description file they are not even looked at.
    constexpr std::size_t looked_at = 100000;
    for (std::size_t i = begin; i < end && ext.size() < looked_at; ++i) {
        std::string line = lines[i];
        trim_right(line);
        if (line.empty()) ext.emplace_back();
        else wrap(std::move(line), ext);
    }
    if (end - begin > looked_at) fields.cut_lines = end - begin - looked_at;
    while (!ext.empty() && ext.back().empty()) ext.pop_back();
    if (ext.size() > ext_max_lines) {
        fields.cut_lines += ext.size() - ext_max_lines;
        ext.resize(ext_max_lines);
    }
    while (!ext.empty() && ext.back().empty()) ext.pop_back();
    for (const std::string &line : ext) fields.extended += line + "\r\n";
    return fields;
}

std::optional<desc_fields> desc_fields_of(std::string_view raw, const desc_reading &reading) {
    cp437_text text = to_cp437(raw, reading.charset);
    if (reading.strip_codes) text.text = strip_colour_codes(text.text);
    std::optional<desc_fields> f = map_desc_lines(clean_desc_text(text.text));
    if (f) f->unconverted = std::move(text.unconverted);
    return f;
}
