/*
 * Turns the bytes of a TIC into a tic_reading in one forward pass. The text is cut at newlines,
 * the first word of a line picks the field and the rest becomes its value. A problem does not stop
 * the pass: it is noted beside the fields, so a caller still learns the file name of a faulty TIC.
 * A missing area or file is looked for at the end, when nothing else was noted. tic_number also
 * serves callers that need a strict decimal number.
 */
#include "app/toss/tic_file.h"

#include <cctype>

namespace {

bool same_keyword(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char are needed: std::tolower is undefined for the negative values
    // that bytes above 0x7F have where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view right_trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Hex digits, any case, leading zeros optional; at most 8 significant.
std::optional<std::uint32_t> hex_value(std::string_view s) {
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    // The loop above leaves the last character, so "0000" becomes "0" and reads as 0 instead of
    // being refused as empty.
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        // A digit moves the earlier ones up four bits: "1F" gives 1, then 1 << 4 | 15 = 31.
        v = v << 4 | static_cast<std::uint32_t>(d);
    }
    return v;
}


}  // namespace

tic_reading read_tic(std::string_view bytes) {
    tic_reading r;
    tic_file &t = r.tic;
    // The flags tell a keyword with an empty value from one that did not come: an empty first Area
    // still shuts out a later one.
    bool have_area = false, have_file = false, have_desc = false;
    // A Ctrl-Z ends the text, as on DOS.
    if (std::size_t z = bytes.find('\x1a'); z != std::string_view::npos) bytes = bytes.substr(0, z);
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        std::size_t key_end = k;
        while (key_end < line.size() && line[key_end] != ' ' && line[key_end] != '\t') ++key_end;
        const std::string_view key = line.substr(k, key_end - k);
        if (key.empty()) continue;
        // raw keeps the blanks after the first, as Ldesc needs them; value loses them at both
        // ends.
        std::string_view raw = line.substr(key_end);
        if (!raw.empty()) raw.remove_prefix(1);  // the one blank after the keyword
        std::string_view value = raw;
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        value = right_trimmed(value);

        auto is = [&](std::string_view k2) { return same_keyword(key, k2); };
        if (is("Area")) {
            if (!have_area) t.area = value;
            have_area = true;
        } else if (is("File")) {
            // A repeated File line with the same bytes passes. A different one is noted even over
            // an earlier bad_number, while bad_number does not displace a problem already noted.
            if (have_file && t.file != value) r.problem = tic_problem::two_files;
            if (!have_file) t.file = value;
            have_file = true;
        } else if (is("Lfile") || is("Fullname")) {
            // An empty Lfile leaves room for a later Fullname, and the other way round.
            if (t.lfile.empty()) t.lfile = value;
        } else if (is("Desc")) {
            if (!have_desc) t.desc = value;
            else if (!value.empty()) {
                // "Net" and "tools" become "Net tools"; an empty continuation adds nothing.
                if (!t.desc.empty()) t.desc += ' ';
                t.desc += value;
            }
            have_desc = true;
        } else if (is("Ldesc")) {
            t.ldesc.emplace_back(raw);
        } else if (is("Crc")) {
            // A later Crc line overwrites an earlier one, and an unreadable one clears it. The
            // problem stays noted even if a good line follows.
            t.crc = hex_value(value);
            if (!t.crc && r.problem == tic_problem::none) r.problem = tic_problem::bad_number;
        } else if (is("Size")) {
            t.size = tic_number(value);
            if (!t.size && r.problem == tic_problem::none) r.problem = tic_problem::bad_number;
        } else if (is("Sha256")) {
            t.sha256 = value;
        } else if (is("Replaces")) {
            t.replaces = value;
        } else if (is("Origin")) {
            t.origin = value;
        } else if (is("From")) {
            t.from = value;
        } else if (is("To")) {
            t.to = value;
        } else if (is("Pw")) {
            t.pw = value;
        } else if (is("Date")) {
            t.date = value;
        } else if (is("Created")) {
            t.created = value;
        } else if (is("Magic")) {
            t.magic = value;
        } else if (is("Path")) {
            t.path.emplace_back(value);
        } else if (is("Seenby")) {
            t.seenby.emplace_back(value);
        }
    }
    if (r.problem == tic_problem::none) {
        if (!have_area || t.area.empty()) r.problem = tic_problem::no_area;
        else if (!have_file || t.file.empty()) r.problem = tic_problem::no_file;
    }
    return r;
}

std::optional<std::uint64_t> tic_number(std::string_view s) {
    // Nineteen nines stay below 2^64, about 1.8e19, so v cannot overflow; a twentieth digit could
    // take it past that.
    if (s.empty() || s.size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

const char *tic_problem_text(tic_problem p) {
    switch (p) {
    case tic_problem::none:
        return "";
    case tic_problem::no_area:
        return "no Area line";
    case tic_problem::no_file:
        return "no File line";
    case tic_problem::two_files:
        return "two different File lines";
    case tic_problem::bad_number:
        return "a Crc or Size that is no number";
    }
    return "";
}
