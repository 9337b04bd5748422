/*
 * Reads toss.ini line by line into a toss_config and answers the lookups made on it. The reader
 * remembers the open section and, for a link or an echo, the index of its entry; these two decide
 * where a setting is stored. A line it cannot take adds a numbered error and reading goes on, so
 * the caller gets the configuration and the errors together. The area map and an echo's own
 * section fill one shared entry per tag, in either order, while links keep the order of the file.
 */
#include "app/toss/toss_config.h"

#include <cctype>

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The cast keeps bytes above 0x7F out of the negative range, for which std::tolower is undefined.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool same_blind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string lowered(std::string_view s) {
    std::string r(s);
    for (char &c : r) c = lower(c);
    return r;
}

// Finds the entry of a tag or appends one with the default rules. The reference holds until the
// next append, since push_back may move the elements.
toss_echo &echo_of(toss_config &c, std::string_view tag) {
    for (toss_echo &e : c.echoes)
        if (same_blind(e.tag, tag)) return e;
    toss_echo e;
    e.tag = tag;
    c.echoes.push_back(std::move(e));
    return c.echoes.back();
}

enum class section { none, toss, areas, link, echo };

}  // namespace

bool wildcard_match(std::string_view p, std::string_view t) {
    // Iterative match with one back-track point, as "*" needs no more.
    std::size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && lower(p[pi]) == lower(t[ti])) {
            ++pi;
            ++ti;
        } else if (star != std::string_view::npos) {
            // The last star takes one more character and the match restarts behind it. With "*b"
            // and "abb" the star first takes "a", then "ab" when text is left over after the first
            // "b", and the second "b" ends the match.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // The text is used up, and a star can match nothing, so "2:250/1*" matches "2:250/1" while
    // "2:250/10" does not.
    return pi == p.size();
}

// An entry made by an [echo] section alone has no area and is passed over, so its echo counts as
// not mapped. The pointer goes into config.echoes and lasts as long as that vector is unchanged.
const toss_echo *find_echo(const toss_config &config, std::string_view tag) {
    for (const toss_echo &e : config.echoes)
        if (same_blind(e.tag, tag) && !e.area.empty()) return &e;
    return nullptr;
}

const toss_link *find_link(const toss_config &config, std::string_view from) {
    for (const toss_link &l : config.links)
        if (wildcard_match(l.pattern, from)) return &l;
    return nullptr;
}

toss_config_reading read_toss_config(std::string_view bytes) {
    toss_config_reading r;
    toss_config &c = r.config;
    section at = section::none;
    std::size_t current = 0;  // index of the link or echo of the section
    std::size_t number = 0;
    while (!bytes.empty()) {
        // Blank and comment lines count too, so the number in an error is the one an editor shows.
        ++number;
        const std::size_t end = bytes.find('\n');
        const std::string_view line = trimmed(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        auto error = [&](const std::string &what) {
            r.errors.push_back("line " + std::to_string(number) + ": " + what);
        };
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                error("a section opens with [ and ends with ]");
                // With no section open, the settings that follow are reported as well and do not
                // land in the section before.
                at = section::none;
                continue;
            }
            // A lone "[" has failed the test above, so the line has at least two characters and
            // size() - 2 cannot wrap.
            const std::string_view inner = trimmed(line.substr(1, line.size() - 2));
            const std::size_t blank = inner.find_first_of(" \t");
            const std::string word = lowered(inner.substr(0, blank));
            const std::string_view arg = blank == std::string_view::npos ? "" : trimmed(inner.substr(blank));
            if (word == "toss" && arg.empty()) {
                at = section::toss;
            } else if (word == "areas" && arg.empty()) {
                at = section::areas;
            } else if (word == "link" && !arg.empty()) {
                at = section::link;
                // A repeated pattern gets an entry of its own, but find_link stops at the first of
                // them.
                c.links.push_back({std::string(arg), "", ""});
                current = c.links.size() - 1;
            } else if (word == "echo" && !arg.empty()) {
                at = section::echo;
                toss_echo &e = echo_of(c, arg);
                // Kept as an index, as a later section or map line may grow echoes and leave a
                // reference dangling.
                current = static_cast<std::size_t>(&e - c.echoes.data());
            } else {
                error("unknown section [" + std::string(inner) + "]");
                at = section::none;
            }
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them: "password = a=b" gives
        // "a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error("no \"=\" in the line");
            continue;
        }
        // The written case is kept for the tag of a map line and for messages; the lowered key is
        // for comparing.
        const std::string_view key_raw = trimmed(line.substr(0, eq));
        const std::string key = lowered(key_raw);
        const std::string value(trimmed(line.substr(eq + 1)));
        auto unknown = [&] { error("unknown setting \"" + std::string(key_raw) + "\""); };
        switch (at) {
        case section::none:
            error("a setting before the first section");
            break;
        case section::toss:
            if (key == "inbound" || key == "secure_inbound") {
                if (value.empty()) error(key + " needs a directory");
                else c.inbound.push_back({value, key == "secure_inbound"});
            } else if (key == "bad") {
                c.bad = value;
            } else if (key == "hold") {
                // Five digits at most keep std::stoul from throwing and the product within 32
                // bits: 99999 * 3600 = 359996400. The digit test is needed as well, since stoul
                // would read "48x" as 48.
                bool digits = !value.empty() && value.size() <= 5;
                for (char ch : value) digits = digits && ch >= '0' && ch <= '9';
                if (digits) c.hold_seconds = static_cast<std::uint32_t>(std::stoul(value)) * 3600u;
                else error("hold is a number of hours (0 to 99999)");
            } else if (key == "address") {
                if (!value.empty()) c.addresses.push_back(value);
            } else if (key == "uploader") {
                c.uploader = value;
            } else {
                unknown();
            }
            break;
        case section::areas:
            // "NODEDIFF = 3" sets the area of the entry NODEDIFF, made here if need be. A second
            // line for the tag replaces the area and leaves the entry's rules alone.
            if (key_raw.empty() || value.empty()) error("a map line is TAG = AREA");
            else echo_of(c, key_raw).area = value;
            break;
        case section::link: {
            toss_link &l = c.links[current];
            if (key == "password") l.password = value;
            else if (key == "uploader") l.uploader = value;
            else unknown();
            break;
        }
        case section::echo: {
            toss_echo &e = c.echoes[current];
            // Lowered for the choice words; area, no_description and uploader store the value as
            // written.
            const std::string v = lowered(value);
            if (key == "area") {
                e.area = value;
            } else if (key == "replace") {
                // A word that is none of the three is reported and leaves the rule as it was.
                if (v == "origin") e.replace = replace_rule::origin;
                else if (v == "any") e.replace = replace_rule::any;
                else if (v == "never") e.replace = replace_rule::never;
                else error("replace is origin, any or never");
            } else if (key == "exists") {
                if (v == "bad") e.exists = exists_rule::bad;
                else if (v == "replace") e.exists = exists_rule::replace;
                else if (v == "rename") e.exists = exists_rule::rename;
                else error("exists is bad, replace or rename");
            } else if (key == "description") {
                if (v == "tic") e.description = description_source::tic;
                else if (v == "diz") e.description = description_source::diz;
                else error("description is tic or diz");
            } else if (key == "no_description") {
                e.no_description = value;
            } else if (key == "uploader") {
                e.uploader = value;
            } else {
                unknown();
            }
            break;
        }
        }
    }
    return r;
}
