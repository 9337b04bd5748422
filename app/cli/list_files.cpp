/*
 * Turns the bytes of description lists into entries, and single records back into list lines. Both
 * readers take trimmed, numbered lines through for_each_line and split them with split_entry,
 * collecting the numbers of lines they cannot use instead of stopping. The FILES.BBS reader also
 * keeps a flag from line to line, which ties indented lines to the entry before them. Both writers
 * first have written_name decide whether the name can be read back, and return nothing when it
 * cannot.
 */
#include "app/cli/list_files.h"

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
// a quoted name has no closing quote or is empty.
bool split_entry(std::string_view line, list_entry &entry) {
    std::string_view rest;
    // The line must not be empty, as front() has no meaning then; both readers drop empty lines
    // first.
    if (line.front() == '"') {
        std::size_t close = line.find('"', 1);
        if (close == std::string_view::npos || close == 1) return false;
        // For "long name.txt" in quotes, close is 14: the name is the 13 characters from 1, and
        // the rest starts at 15.
        entry.name = line.substr(1, close - 1);
        rest = line.substr(close + 1);
    } else {
        std::size_t end = 0;
        while (end < line.size() && !blank(line[end])) ++end;
        entry.name = line.substr(0, end);
        rest = line.substr(end);
    }
    entry.description = trim_start(rest);
    return true;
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

list_contents read_files_bbs(std::string_view bytes) {
    list_contents out;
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
        // A rejected name line closes the entry before it too, so its continuation lines are
        // rejected rather than added to the wrong file.
        open = split_entry(line, entry);
        if (open)
            out.entries.push_back(std::move(entry));
        else
            out.rejected.push_back(number);
    });
    return out;
}

list_contents read_descript_ion(std::string_view bytes) {
    list_contents out;
    for_each_line(bytes, [&](std::size_t number, std::string_view line) {
        if (line.empty()) return;
        list_entry entry;
        entry.line = number;
        if (!blank(line.front()) && split_entry(line, entry))
            out.entries.push_back(std::move(entry));
        else
            out.rejected.push_back(number);
    });
    return out;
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
