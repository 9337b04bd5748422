/*
 * Judges one announced file without changing anything on disk: the callers pass in the parsed TIC,
 * the configuration, the times and what was found of the payload. The payload is judged in two
 * steps, as payload_needs_crc says whether the CRC has to be read before judge_payload is asked.
 * The names come before the description, because the long name that choose_names returns becomes
 * the first extended line in tic_description.
 */
#include "app/toss/tic_checks.h"

#include "app/bbsdata/names.h"
#include "platform/dir_search.h"

#include <cctype>
#include <vector>

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string uppered(std::string_view s) {
    std::string r(s);
    for (char &c : r) c = upper(c);
    return r;
}

bool same_blind(std::string_view a, std::string_view b) { return uppered(a) == uppered(b); }

// An address without its domain and a ".0" point.
std::string bare_address(std::string_view a) {
    // The domain goes first, since a ".0" point stands in front of it: "2:5020/1042.0@fidonet"
    // becomes "2:5020/1042". A point such as ".10" stays, as its last two characters are not ".0".
    if (std::size_t at = a.find('@'); at != std::string_view::npos) a = a.substr(0, at);
    if (a.size() > 2 && a.substr(a.size() - 2) == ".0") a.remove_suffix(2);
    return uppered(a);
}

// Characters a DOS name may hold, for an alias.
bool alias_char(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Wraps a line at blanks to ext_line_chars (hard where there is none).
void wrap_into(std::string_view line, std::vector<std::string> &out) {
    while (line.size() > ext_line_chars) {
        // The search starts at index ext_line_chars, so a blank just behind a full line lets that
        // line use its whole width.
        std::size_t cut = line.rfind(' ', ext_line_chars);
        // A blank at index 0 would give an empty piece, so it counts as no blank and the line is
        // cut hard.
        if (cut == std::string_view::npos || cut == 0) cut = ext_line_chars;
        out.emplace_back(line.substr(0, cut));
        line = line.substr(cut);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    // Runs for an empty line too, which keeps blank lines inside a description.
    out.emplace_back(line);
}

std::string ext_text(std::vector<std::string> lines) {
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    // The blank lines at the end are gone by now, so they do not use up the limit.
    if (lines.size() > ext_max_lines) lines.resize(ext_max_lines);
    std::string text;
    for (const std::string &l : lines) text += l + "\r\n";
    return text;
}

}  // namespace

bool contained_tic_name(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool password_accepted(const toss_config &config, const tic_file &tic, bool secure_inbound) {
    const toss_link *link = find_link(config, tic.from);
    // Without a password to compare, whether the link is unknown or has none set, the inbound
    // alone decides. With one set, the inbound no longer matters.
    if (!link || link->password.empty()) return secure_inbound;
    return !tic.pw.empty() && same_blind(link->password, tic.pw);
}

bool addressed_to_us(const toss_config &config, std::string_view to) {
    std::string_view address;
    std::size_t at = 0;
    while (at < to.size()) {
        const std::size_t end = to.find_first_of(" \t,", at);
        const std::string_view word = to.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Each later match replaces the earlier one, so the last address wins. Separators in a row
        // give empty words, which hold neither character.
        if (word.find_first_of(":/") != std::string_view::npos) address = word;
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    if (address.empty()) return true;
    const std::string wanted = bare_address(address);
    for (const std::string &ours : config.addresses)
        if (bare_address(ours) == wanted) return true;
    return false;
}

bool payload_needs_crc(const tic_file &tic, const payload_facts &facts) {
    // A payload of the wrong size is settled by judge_payload before it looks at the CRC, so
    // reading it would be wasted.
    return facts.found && (!tic.size || facts.size == *tic.size);
}

// The order of the tests matters: a short file must be tried as still arriving before its size
// counts as wrong, and the CRC is compared last, when the size is known to fit.
tic_decision judge_payload(const tic_file &tic, const payload_facts &facts, std::int64_t now, std::int64_t tic_time,
                           std::uint32_t hold_seconds) {
    if (!facts.found) {
        // With a hold time of 3600, a TIC 3599 seconds old is held and one 3600 seconds old is
        // bad.
        if (now - tic_time < static_cast<std::int64_t>(hold_seconds)) return {tic_verdict::held, "missing"};
        return {tic_verdict::bad, "missing"};
    }
    if (tic.size && tic.crc && ((*tic.size == 0) != (*tic.crc == 0))) return {tic_verdict::bad, "size"};
    // With Size 1000 and 400 bytes there, a change 599 seconds ago holds the TIC; at 600 seconds
    // the next test makes it bad. A file larger than its Size is not held.
    if (tic.size && facts.size < *tic.size && now - facts.modified < arriving_seconds)
        return {tic_verdict::held, "arriving"};
    if (tic.size && facts.size != *tic.size) return {tic_verdict::bad, "size"};
    // A CRC that was not read counts as a mismatch, so the caller must fill in facts.crc whenever
    // payload_needs_crc is true.
    if (tic.crc && (!facts.crc || *facts.crc != *tic.crc)) return {tic_verdict::bad, "crc"};
    return {};
}

std::string short_alias(std::string_view long_name, int n) {
    // Only the last dot parts off the extension; the others are dropped from the base:
    // "my.long.name.zip" with n = 1 gives "MYLONG~1.ZIP". Without a dot, npos makes the whole name
    // the base.
    const std::size_t dot = long_name.rfind('.');
    std::string base, ext;
    for (char c : long_name.substr(0, dot))
        if (alias_char(c)) base += upper(c);
    if (dot != std::string_view::npos)
        for (char c : long_name.substr(dot + 1))
            if (alias_char(c) && ext.size() < 3) ext += upper(c);
    std::string tail(1, '~');
    tail += std::to_string(n);
    if (base.empty()) base = "FILE";
    // Base and tail share eight characters, so "~1" leaves six for the base and "~10" five.
    if (base.size() > 8 - tail.size()) base.resize(8 - tail.size());
    std::string alias = base + tail;
    if (!ext.empty()) alias.append(1, '.').append(ext);
    return alias;
}

std::optional<stored_names> choose_names(const tic_file &tic, const std::function<bool(const std::string &)> &taken) {
    stored_names r;
    const std::string &longest = tic.lfile.empty() ? tic.file : tic.lfile;
    // A File used as it stands is not put to `taken`; just the aliases are.
    if (pf_is_short_name(tic.file) && plain_dos_name(tic.file)) {
        r.name = tic.file;
    } else {
        for (int n = 1; n <= 99 && r.name.empty(); ++n) {
            const std::string alias = short_alias(longest, n);
            if (!taken(alias)) r.name = alias;
        }
        if (r.name.empty()) return std::nullopt;
    }
    if (!same_blind(longest, r.name)) r.long_name = longest;
    return r;
}

desc_fields tic_description(const tic_file &tic, const toss_echo &echo, const std::optional<desc_fields> &diz,
                            const std::string &long_name) {
    desc_fields f;
    std::vector<std::string> lines;
    if (!long_name.empty()) wrap_into(long_name, lines);
    // The archive's description is taken as it is, without the cut and the no_description text
    // used below. With no archive description given, Desc and Ldesc serve instead.
    if (echo.description == description_source::diz && diz) {
        f.description = diz->description;
        std::string_view rest = diz->extended;
        // A text that ends in CR LF leaves `rest` empty, so no blank line is added at its end.
        while (!rest.empty()) {
            const std::size_t end = rest.find("\r\n");
            lines.emplace_back(rest.substr(0, end));
            if (end == std::string_view::npos) break;
            rest = rest.substr(end + 2);
        }
        f.extended = ext_text(std::move(lines));
        return f;
    }
    std::string_view desc = tic.desc;
    while (!desc.empty() && desc.front() == ' ') desc.remove_prefix(1);
    std::vector<std::string> ldesc = tic.ldesc;
    if (ldesc.size() == 1 && ldesc[0] == desc) ldesc.clear();
    // Declared outside the block because `desc` is a view into it and is read further down; the
    // line in `ldesc` itself is erased.
    std::string only_ldesc;
    if (desc.empty() && !ldesc.empty()) {
        // Only Ldesc: its first line that holds something is the description.
        std::size_t i = 0;
        while (i < ldesc.size() && ldesc[i].find_first_not_of(' ') == std::string::npos) ++i;
        if (i < ldesc.size()) {
            only_ldesc = ldesc[i];
            ldesc.erase(ldesc.begin(), ldesc.begin() + static_cast<long>(i) + 1);
            desc = only_ldesc;
            while (!desc.empty() && desc.front() == ' ') desc.remove_prefix(1);
        }
    }
    if (desc.size() > desc_field_chars) {
        // Cut at a word boundary; the rest opens the extended description.
        std::size_t cut = desc.rfind(' ', desc_field_chars);
        // A blank too far back would waste much of the field, so the cut is then hard. With a
        // limit of 40 and a window of 10, a blank at 30 is used and one at 29 is not.
        if (cut == std::string_view::npos || cut + desc_cut_window < desc_field_chars) cut = desc_field_chars;
        f.description = desc.substr(0, cut);
        std::string_view rest = desc.substr(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (!rest.empty()) wrap_into(rest, lines);
    } else {
        f.description = desc;
    }
    while (!f.description.empty() && f.description.back() == ' ') f.description.pop_back();
    if (f.description.empty()) f.description = echo.no_description.substr(0, desc_field_chars);
    // Added last, so the extended lines run: long name, rest of a cut Desc, Ldesc.
    for (const std::string &l : ldesc) wrap_into(l, lines);
    f.extended = ext_text(std::move(lines));
    return f;
}
