/*
 * Turns file names into a fixed 12-character padded form, compares names through it, and builds
 * the text that credits an uploader. padded_form does the central work: the comparisons call it on
 * both sides, and the in-place version writes its result back to the caller's buffer. The filter
 * hashes four leading characters to spare a lookup that work when a name cannot match, so its list
 * of special characters must stay in step with padded_form's.
 */
#include "app/bbsdata/names.h"

#include <algorithm>
#include <cstring>

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool plain_dos_name(std::string_view name) {
    if (name.empty() || name.size() > padded_name_size) return false;
    // The length 4 is given because the literal holds a NUL, which would otherwise end the set
    // before it.
    if (name.find_first_of(std::string_view("\\/:\0", 4)) != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (c != ' ' && c != '.') return true;
    return false;  // blanks and dots only: ".", "..", the blank padded name
}

std::string padded_form(std::string_view name) {
    constexpr std::size_t none = std::string_view::npos;
    if (!name.empty() && name[0] == '.') return blank_padded_name;
    // One pass over the name (this runs for every record of every area):
    // the first dot, and the first blank and "*" of the base and the
    // extension's first "*".
    std::size_t dot = none, blank = none, star = none, ext_star = none;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Checked over the whole name, so a colon past the eighth character, which the base drops
        // anyway, still gives the blank name.
        if (c == '\\' || c == '/' || c == ':' || c == '<' || c == '>' || c == '|') return blank_padded_name;
        if (dot == none) {
            if (c == '.')
                dot = i;
            else if (i < 8 && c == ' ' && blank == none)
                blank = i;
            else if (i < 8 && c == '*' && star == none)
                star = i;
        } else if (c == '*' && ext_star == none && i <= dot + 3) {
            ext_star = i - dot - 1;
        }
    }
    const std::string_view base = name.substr(0, std::min<std::size_t>(dot, 8));
    const std::string_view ext = dot == none ? std::string_view() : name.substr(dot + 1, 3);
    // In the base, a "*" and all after it become "?", and after the first
    // blank (the padding's, if none comes earlier) all is blank; in the
    // extension only the "*" rule holds.
    if (blank == none && base.size() < 8) blank = base.size();
    std::string out(12, ' ');
    for (std::size_t i = 0; i < 8; ++i) {
        char c = i < base.size() ? base[i] : ' ';
        if (star != none && i >= star)
            c = '?';
        else if (blank != none && i >= blank)
            c = ' ';
        out[i] = upper(c);
    }
    out[8] = '.';
    for (std::size_t j = 0; j < 3; ++j) {
        char c = j < ext.size() ? ext[j] : ' ';
        if (ext_star != none && j >= ext_star) c = '?';
        out[9 + j] = upper(c);
    }
    return out;
}

bool padded_name_filter::lead(std::string_view name, std::uint32_t &key) {
    if (name.size() < 4) return false;
    key = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = name[i];
        if (c == ' ' || c == '.' || c == '*' || c == '\\' || c == '/' || c == ':' || c == '<' || c == '>' || c == '|')
            return false;
        key = key << 8 | static_cast<unsigned char>(upper(c));
    }
    // The product wraps modulo 2^32 and its top 16 bits are kept, 0 to 65535, one for each bit of
    // the 1024 words of 64.
    key = (key * 2654435761u) >> 16;  // 16 bits
    return true;
}

void padded_name_filter::add(std::string_view padded) {
    std::uint32_t key;
    // "ABCD:X" passes lead yet pads to the blank name, so once that name is added nothing can be
    // ruled out.
    if (padded == blank_padded_name) everything_ = true;
    // A padded name without four plain leading characters comes only from
    // names without them, which may_match never rules out.
    if (lead(padded, key)) bits_[key >> 6] |= std::uint64_t{1} << (key & 63);
}

bool padded_name_filter::may_match(std::string_view name) const {
    std::uint32_t key;
    if (everything_ || !lead(name, key)) return true;
    return (bits_[key >> 6] >> (key & 63)) & 1;
}

void padded_name(char *buf) {
    // The form is built in a separate string first, since buf is both source and target.
    std::string p = padded_form(buf);
    std::memcpy(buf, p.c_str(), padded_name_size);
}

bool same_padded_form(std::string_view a, std::string_view b) { return padded_form(a) == padded_form(b); }

bool same_stored_name(std::string_view stored, std::string_view name) {
    stored = stored.substr(0, stored.find('\0'));
    name = name.substr(0, name.find('\0'));
    // Both must be plain, or two different unusable names would match through the blank name they
    // share.
    return stored == name || (plain_dos_name(stored) && plain_dos_name(name) && same_padded_form(stored, name));
}

int same_file_name(char *a, char *b) {
    padded_name(a);
    padded_name(b);
    return std::memcmp(a, b, 12) == 0 ? 1 : 0;
}

std::string proper_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool word_start = true;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        bool letter = u >= 'A' && u <= 'Z';
        if (word_start) {
            if (letter) word_start = false;
            out += c;
        } else if (letter) {
            out += static_cast<char>(u - 'A' + 'a');
        } else {
            // A blank or punctuation up to "/" starts a new word: O'BRIEN becomes O'Brien.
            if (u >= 0x20 && u <= 0x2F) word_start = true;
            out += c;
        }
    }
    return out;
}

std::string uploader_text(std::string_view name, unsigned user_number, std::uint16_t system_number) {
    std::string out = proper_name(name) + " #" + std::to_string(user_number);
    if (system_number != 0) out += " @" + std::to_string(system_number);
    return out;
}
