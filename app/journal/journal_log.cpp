/*
 * Turns journal events into lines of text and reads such a text back into one record per file. The
 * writers each return a finished line and touch no file; the caller appends it. A log opens with
 * the magic line, then the operation, followed by area, change and left lines in the order things
 * happened. The parser replays them, so a file's record shows its last known state and whether a
 * later change was still under way.
 */
#include "app/journal/journal_log.h"

#include "platform/path.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace {

constexpr const char *magic = "ambrel-journal-log 1";

// The parser splits fields at white space, so an empty name would shift the fields after it; "-"
// holds its place.
std::string kept_field(const std::string &kept) { return kept.empty() ? "-" : kept; }

char hex_digit_ok(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Sixteen digits are 64 bits, so stoull cannot overflow here. The digits are checked first because
// stoull itself would accept a sign, leading spaces or "0x".
bool parse_hex(const std::string &text, std::uint64_t &out) {
    if (text.empty() || text.size() > 16) return false;
    for (char c : text)
        if (!hex_digit_ok(c)) return false;
    out = std::stoull(text, nullptr, 16);
    return true;
}

}  // namespace

std::string journal_log_start(std::string_view operation) {
    return std::string(magic) + "\noperation " + journal_escape(operation) + "\n";
}

std::string journal_log_area(std::string_view area) { return "area " + journal_escape(area) + "\n"; }

std::string journal_log_change(const std::string &kept, const journal_identity *expected, const std::string &path,
                               const std::string &base) {
    // Two marks, one each for presence and hash, keep the field count the same whether or not the
    // outcome is known.
    char id[48] = "? ?";
    if (expected)
        std::snprintf(id, sizeof id, "%d %016llx", expected->present ? 1 : 0, static_cast<unsigned long long>(expected->hash));
    return "change " + kept_field(kept) + " " + id + " " + journal_escape(pf_relative_path(path, base)) + "\n";
}

std::string journal_log_left(const std::string &kept, const journal_identity &left, const std::string &path,
                             const std::string &base) {
    // The longest text is 1 + 20 + 20 + 16 characters and three spaces, 60 in all, so it fits with
    // its end.
    char id[96];
    std::snprintf(id, sizeof id, "%d %llu %lld %016llx", left.present ? 1 : 0, static_cast<unsigned long long>(left.size),
                  static_cast<long long>(left.mtime_ns), static_cast<unsigned long long>(left.hash));
    return "left " + kept_field(kept) + " " + id + " " + journal_escape(pf_relative_path(path, base)) + "\n";
}

bool journal_parse_log(const std::string &text, const std::string &base, journal_log &log) {
    log = {};
    std::size_t at = text.find('\n');
    // A text that is a beginning of the magic line, such as "ambrel-jour", counts as an empty log;
    // "ambrel-x" is refused.
    if (at == std::string::npos) return text.empty() || std::string(magic).rfind(text, 0) == 0;  // the first line cut short
    if (text.substr(0, at) != magic) return false;
    std::map<std::string, std::size_t> index;
    for (std::size_t start = at + 1; start < text.size(); start = at + 1) {
        at = text.find('\n', start);
        if (at == std::string::npos) break;  // cut short: its change was not begun
        const std::string line = text.substr(start, at - start);
        const std::size_t sp = line.find(' ');
        const std::string key = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (key == "operation") {
            log.operation = journal_unescape(rest);
            continue;
        }
        if (key == "area") {
            log.areas.push_back(journal_unescape(rest));
            continue;
        }
        if (key != "change" && key != "left") return false;
        std::istringstream in(rest);
        std::string kept, present, a, b, c;
        if (!(in >> kept >> present)) return false;
        journal_identity id;
        bool known = true;
        if (key == "change") {
            if (!(in >> a)) return false;
            if (present == "?" && a == "?") {
                known = false;
            } else if ((present == "0" || present == "1") && parse_hex(a, id.hash)) {
                id.present = present == "1";
            } else {
                return false;
            }
        } else {
            if (!(in >> a >> b >> c) || (present != "0" && present != "1") || !parse_hex(c, id.hash)) return false;
            // The conversions throw on text that is no number or is out of range; either makes the
            // log unreadable rather than ending the program.
            try {
                id.present = present == "1";
                id.size = std::stoull(a);
                id.mtime_ns = std::stoll(b);
            } catch (...) {
                return false;
            }
        }
        // Drops the one space after the last field; getline then takes the rest whole, so spaces
        // within a path stay.
        in.get();
        std::string rel;
        std::getline(in, rel);
        if (rel.empty()) return false;
        const std::string path = pf_normal_path(pf_join_path(base, journal_unescape(rel)));
        auto it = index.find(path);
        if (it == index.end()) {
            // The first line about a file fixes its place in the list and its kept name; later
            // lines update its state only.
            it = index.emplace(path, log.files.size()).first;
            journal_log_file f;
            f.path = path;
            f.kept = kept == "-" ? "" : kept;
            log.files.push_back(f);
        }
        journal_log_file &f = log.files[it->second];
        // The earlier left state stays when a new change begins. After change, left, change the
        // record holds the first result in left and the second's expectation in expected, with
        // pending set: the file may be in either state.
        if (key == "change") {
            f.pending = true;
            f.expected_known = known;
            f.expected = id;
        } else {
            f.pending = false;
            f.left_known = true;
            f.left = id;
        }
    }
    return true;
}
