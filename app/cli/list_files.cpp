#include "app/cli/list_files.h"

#include <algorithm>
#include <array>

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && (blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view trim_start(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    return s;
}

// Calls f(line_number, line) for each line, line ends and trailing blanks cut.
template <class F> void for_each_line(std::string_view bytes, F &&f) {
    // Left in, this byte would be read as an entry whose name is that one byte.
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
    std::size_t number = 0;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        // Without an LF, end is npos and substr takes all that is left, so a last line with no
        // line end is still passed on.
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        f(++number, trim_end(line));
    }
}

// The name at the start of a line and the description after it; false when
// a quoted name has no closing quote or is empty. *desc_at: where the
// description starts in the line.
bool split_entry(std::string_view line, list_entry &entry, std::size_t *desc_at = nullptr) {
    std::string_view rest;
    if (line.front() == '"') {
        std::size_t close = line.find('"', 1);
        if (close == std::string_view::npos || close == 1) return false;
        entry.name = line.substr(1, close - 1);
        rest = line.substr(close + 1);
    } else {
        std::size_t end = 0;
        while (end < line.size() && !blank(line[end])) ++end;
        entry.name = line.substr(0, end);
        rest = line.substr(end);
    }
    entry.description = trim_start(rest);
    if (desc_at) *desc_at = line.size() - trim_start(rest).size();
    return true;
}

// A name no file has: no letter or digit in it (a rule of "=" or box
// drawing), or a character no name holds (a header's "Area:").
bool header_name(std::string_view name) {
    bool letter = false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ':' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|') return true;
        // CP437's letters above ASCII are 0x80 to 0xA5.
        letter = letter || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= 0x80 && c <= 0xa5);
    }
    return !letter;
}

// The entries as read plainly, with where each one's description starts on
// its line.
struct plain_reading {
    list_contents contents;
    std::vector<std::size_t> desc_at;
};

// Runs of columns before the descriptions cut (the kinds most entries
// start with, or up to options.desc_column), dates kept; header lines
// passed over.
list_contents settle_columns(plain_reading read, const list_read_options &options) {
    if (options.plain) return std::move(read.contents);
    list_contents out;
    out.rejected = std::move(read.contents.rejected);
    std::vector<list_entry> &entries = read.contents.entries;
    std::vector<std::size_t> desc_at;
    std::vector<bool> rule_below(entries.size());  // the next line is a rule
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (header_name(entries[i].name)) {
            out.passed_over.push_back(entries[i].line);
            if (!out.entries.empty() && out.entries.back().extended.empty() &&
                out.entries.back().line + 1 == entries[i].line)
                rule_below[out.entries.size() - 1] = true;
            continue;
        }
        out.entries.push_back(std::move(entries[i]));
        desc_at.push_back(read.desc_at[i]);
    }
    // Walks the columns at the start of a text, those of `kinds` only when
    // given; the length they take.
    auto walk = [](std::string_view text, const std::array<bool, 3> *kinds, std::array<bool, 3> &seen,
                   std::optional<list_date> &date) {
        std::size_t at = 0;
        while (at < text.size()) {
            const std::optional<column_match> m = column_at(text.substr(at));
            if (!m || (kinds && !(*kinds)[static_cast<std::size_t>(m->kind)])) break;
            seen[static_cast<std::size_t>(m->kind)] = true;
            if (m->date && !date) date = m->date;
            at = trim_start(text.substr(at + m->length)).data() - text.data();
        }
        return at;
    };
    if (options.desc_column > 0) {
        for (std::size_t i = 0; i < out.entries.size(); ++i) {
            list_entry &e = out.entries[i];
            const std::size_t start = options.desc_column - 1;
            if (start <= desc_at[i]) continue;
            const std::size_t cut = std::min(start - desc_at[i], e.description.size());
            // A date among the skipped columns is the entry's.
            std::string_view skipped = e.description;
            skipped = skipped.substr(0, cut);
            while (!skipped.empty() && !e.date) {
                std::array<bool, 3> seen{};
                std::optional<list_date> date;
                walk(skipped, nullptr, seen, date);
                e.date = date;
                const std::size_t word = skipped.find_first_of(" \t");
                skipped = word == std::string_view::npos ? std::string_view() : trim_start(skipped.substr(word));
            }
            e.description = std::string(trim_start(std::string_view(e.description).substr(cut)));
        }
        return out;
    }
    std::array<std::size_t, 3> starting{};
    std::size_t described = 0;
    for (const list_entry &e : out.entries) {
        if (e.description.empty()) continue;
        ++described;
        std::array<bool, 3> seen{};
        std::optional<list_date> date;
        walk(e.description, nullptr, seen, date);
        for (std::size_t k = 0; k < 3; ++k) starting[k] += seen[k];
    }
    std::array<bool, 3> kinds{};
    for (std::size_t k = 0; k < 3; ++k) kinds[k] = starting[k] * 2 > described;
    const bool columns = kinds[0] || kinds[1] || kinds[2];
    std::vector<list_entry> kept;
    for (std::size_t i = 0; i < out.entries.size(); ++i) {
        list_entry &e = out.entries[i];
        std::array<bool, 3> seen{};
        const std::size_t cut = walk(e.description, &kinds, seen, e.date);
        // Above a rule, a line whose text starts with none of the list's
        // columns is the rule's column heads ("Filename  Size  Date").
        if (columns && cut == 0 && rule_below[i]) {
            out.passed_over.push_back(e.line);
            continue;
        }
        e.description.erase(0, cut);
        kept.push_back(std::move(e));
    }
    out.entries = std::move(kept);
    std::sort(out.passed_over.begin(), out.passed_over.end());
    return out;
}

bool needs_quotes(std::string_view name) {
    // A leading quote would be taken for an opening one, and trim_end would cut a final CR from an
    // unquoted name. The name must not be empty.
    return name.front() == '"' || name.back() == '\r' || name.find_first_of(" \t") != std::string_view::npos;
}

std::optional<std::string> written_name(std::string_view name) {
    if (name.empty() || name.find('\n') != std::string_view::npos) return std::nullopt;
    if (!needs_quotes(name)) return std::string(name);
    // A quoted name ends at the next quote and there is no escape, so this one would come back cut
    // short.
    if (name.find('"') != std::string_view::npos) return std::nullopt;
    std::string quoted(1, '"');
    quoted.append(name);
    quoted += '"';
    return quoted;
}

void append_text(std::string &out, std::string_view text) {
    for (char c : text) out += c == '\n' ? ' ' : c;
}

}  // namespace

list_contents read_files_bbs(std::string_view bytes, const list_read_options &options) {
    plain_reading read;
    list_contents &out = read.contents;
    bool open = false;  // the last entry takes continuation lines
    for_each_line(bytes, [&](std::size_t number, std::string_view line) {
        if (line.empty()) {
            open = false;
            return;
        }
        if (blank(line.front())) {
            if (!open) {
                out.rejected.push_back(number);
                return;
            }
            std::string_view text = trim_start(line);
            if (!text.empty() && text.front() == '|') text.remove_prefix(1);
            out.entries.back().extended.emplace_back(text);
            return;
        }
        list_entry entry;
        entry.line = number;
        std::size_t at = 0;
        open = split_entry(line, entry, &at);
        if (open) {
            out.entries.push_back(std::move(entry));
            read.desc_at.push_back(at);
        } else {
            out.rejected.push_back(number);
        }
    });
    return settle_columns(std::move(read), options);
}

list_contents read_descript_ion(std::string_view bytes, const list_read_options &options) {
    plain_reading read;
    list_contents &out = read.contents;
    for_each_line(bytes, [&](std::size_t number, std::string_view line) {
        if (line.empty()) return;
        list_entry entry;
        entry.line = number;
        std::size_t at = 0;
        if (!blank(line.front()) && split_entry(line, entry, &at)) {
            out.entries.push_back(std::move(entry));
            read.desc_at.push_back(at);
        } else {
            out.rejected.push_back(number);
        }
    });
    return settle_columns(std::move(read), options);
}

std::optional<std::string> files_bbs_entry(std::string_view name, std::string_view description,
                                           const std::vector<std::string> &extended) {
    constexpr std::size_t name_column = 12;
    std::optional<std::string> out = written_name(name);
    if (!out) return out;
    if (!description.empty()) {
        // A.ZIP has 5 characters and gets 12 - 5 + 1 = 8 blanks; a name of 12 or more gets one.
        // The comparison keeps the unsigned subtraction from wrapping.
        out->append(out->size() < name_column ? name_column - out->size() + 1 : 1, ' ');
        append_text(*out, description);
    }
    *out += "\r\n";
    for (const std::string &line : extended) {
        // The reader trims blanks only up to the bar, so a line's own indentation survives behind
        // it.
        out->append(name_column + 1, ' ');
        *out += '|';
        append_text(*out, line);
        *out += "\r\n";
    }
    return out;
}

std::optional<std::string> descript_ion_entry(std::string_view name, std::string_view description) {
    std::optional<std::string> out = written_name(name);
    if (!out) return out;
    if (!description.empty()) {
        *out += ' ';
        append_text(*out, description);
    }
    *out += "\r\n";
    return out;
}
