/*
 * Recognises one column at the start of a text and measures it in bytes. column_at tries a
 * bracketed count, then a date with an optional time, then a size; each matcher takes its text
 * only when a blank or the end follows. No state is kept between calls: the caller cuts the
 * matched length and the blanks after it, then calls again for the next column.
 */
#include "app/cli/list_columns.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool blank(char c) { return c == ' ' || c == '\t'; }
bool ends_at(std::string_view s, std::size_t i) { return i == s.size() || blank(s[i]); }

// The cast matters for CP437 bytes above 0x7F: a negative char passed to tolower is undefined
// behaviour.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Digits at s[i...]: how many, at most `most`.
std::size_t digits_at(std::string_view s, std::size_t i, std::size_t most = 8) {
    // Counts one past `most` before stopping, so a caller can tell a run that is too long: with
    // most 4, "19911" gives 5 and date_at refuses it.
    std::size_t n = 0;
    while (i + n < s.size() && digit(s[i + n]) && n < most + 1) ++n;
    return n;
}

// The n characters must be digits; date_at passes at most four, so v cannot overflow.
int number(std::string_view s, std::size_t i, std::size_t n) {
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) v = v * 10 + (s[i + k] - '0');
    return v;
}

std::size_t skip_blanks(std::string_view s, std::size_t i) {
    while (i < s.size() && blank(s[i])) ++i;
    return i;
}

// A count in brackets: "[ 0]", "[12]".
std::size_t count_length(std::string_view s) {
    if (s.empty() || s[0] != '[') return 0;
    std::size_t i = skip_blanks(s, 1);
    const std::size_t n = digits_at(s, i);
    if (n == 0) return 0;
    i = skip_blanks(s, i + n);
    // For "[ 0]" i is 3 here, the bracket, and the length is 4; "[12]x" is no count.
    if (i >= s.size() || s[i] != ']' || !ends_at(s, i + 1)) return 0;
    return i + 1;
}

// The word after a size that names its unit.
bool size_unit(std::string_view w) {
    for (std::string_view u : {"bytes", "byte", "b", "kb", "k", "mb", "m"})
        if (same_word(w, u)) return true;
    return false;
}

// A size: digits with "," or "." inside, a unit letter or two right after
// them or a unit word after a blank.
std::size_t size_length(std::string_view s) {
    std::size_t i = 0;
    // A separator counts only between two digits: "12,345" is taken whole, while "12. Intro" stops
    // at the dot and is no size.
    while (i < s.size() && (digit(s[i]) || ((s[i] == ',' || s[i] == '.') && i > 0 && i + 1 < s.size() && digit(s[i + 1]))))
        ++i;
    if (i == 0) return 0;
    if (ends_at(s, i)) {
        const std::size_t w = skip_blanks(s, i);
        std::size_t e = w;
        while (e < s.size() && !blank(s[e])) ++e;
        // The next word joins the size only if it is a unit: "11258 Bytes" gives 11, "500 files"
        // gives 3 and leaves "files" to the description.
        return w > i && e > w && size_unit(s.substr(w, e - w)) && w < s.size() ? e : i;
    }
    std::size_t e = i;
    while (e < s.size() && !blank(s[e])) ++e;
    return size_unit(s.substr(i, e - i)) ? e : 0;
}

// A time after a date: "06:34", "6:34:12", "06:34 PM", "6:34p".
std::size_t time_length(std::string_view s) {
    std::size_t h = digits_at(s, 0, 2);
    if (h == 0 || h > 2 || h >= s.size() || s[h] != ':') return 0;
    std::size_t i = h + 1;
    if (digits_at(s, i, 2) != 2) return 0;
    i += 2;
    if (i + 2 < s.size() + 0 && s[i] == ':' && digits_at(s, i + 1, 2) == 2) i += 3;
    auto meridian = [&](std::size_t at) -> std::size_t {
        for (std::string_view m : {"am", "pm", "a", "p"})
            if (at + m.size() <= s.size() && same_word(s.substr(at, m.size()), m) && ends_at(s, at + m.size()))
                return m.size();
        return 0;
    };
    if (std::size_t m = meridian(i)) return i + m;
    if (!ends_at(s, i)) return 0;
    const std::size_t w = skip_blanks(s, i);
    // After a blank a lone "a" or "p" is not taken, as it may begin the description: "6:34 a game"
    // gives 4, "06:34 PM" gives 8.
    if (w > i)
        if (std::size_t m = meridian(w); m >= 2) return w + m;
    return i;
}

// A date of three numbers: month, day, year (two or four digits) or year,
// month, day; "/", "-" or "." between them.
std::optional<list_date> date_at(std::string_view s, std::size_t &length) {
    std::array<std::size_t, 3> at{}, len{};
    std::size_t i = 0;
    char sep = 0;
    for (int k = 0; k < 3; ++k) {
        at[k] = i;
        len[k] = digits_at(s, i, 4);
        if (len[k] == 0 || len[k] > 4) return std::nullopt;
        i += len[k];
        if (k < 2) {
            if (i >= s.size() || (s[i] != '/' && s[i] != '-' && s[i] != '.')) return std::nullopt;
            if (sep && s[i] != sep) return std::nullopt;
            sep = s[i++];
        }
    }
    if (!ends_at(s, i)) return std::nullopt;
    list_date d;
    if (len[0] == 4 && len[1] <= 2 && len[2] <= 2) {
        d = {number(s, at[0], 4), number(s, at[1], len[1]), number(s, at[2], len[2])};
    } else if (len[0] <= 2 && len[1] <= 2 && (len[2] == 2 || len[2] == 4)) {
        d = {number(s, at[2], len[2]), number(s, at[0], len[0]), number(s, at[1], len[1])};
        // Two-digit years land in 1980 to 2079: 91 becomes 1991, 10 becomes 2010.
        if (len[2] == 2) d.year += d.year < 80 ? 2000 : 1900;
    } else {
        return std::nullopt;
    }
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year < 1980 || d.year > 2107) return std::nullopt;
    length = i;
    return d;
}

}  // namespace

std::optional<column_match> column_at(std::string_view text) {
    if (std::size_t n = count_length(text)) return column_match{list_column::count, n, std::nullopt};
    std::size_t n = 0;
    // Dates must be tried before sizes, because size_length would also accept "11.22.91" as digits
    // with dots inside.
    if (std::optional<list_date> d = date_at(text, n)) {
        const std::size_t t = skip_blanks(text, n);
        if (t > n)
            if (std::size_t tl = time_length(text.substr(t))) n = t + tl;
        return column_match{list_column::date, n, d};
    }
    if (std::size_t s = size_length(text)) return column_match{list_column::size, s, std::nullopt};
    return std::nullopt;
}

std::string record_date_text(const list_date &d) {
    char text[16];
    // The remainders keep each field to two digits, so 2010 is written as 10 and the text fits the
    // buffer.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month % 100, d.day % 100, d.year % 100);
    return text;
}
