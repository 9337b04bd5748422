/*
 * Turns BBS paths, with backslashes, drive letters and space-padded names, into host paths, and
 * holds the text helpers for joining, normalizing and comparing paths. Only the resolver consults
 * the disk and the environment; the other public functions work on the text alone. It walks a path
 * component by component, trying each name as spelt before asking the listing memo for one in
 * another case. Case folding covers ASCII letters only, so other bytes must match exactly.
 */
#include "platform/path.h"

#include "platform/listing_memo.h"
#include "platform/write_gate.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Any failure of the call counts as absent, not just a missing entry.
bool entry_exists(const std::string &path) {
    struct stat st;
    return pf_disk_lstat(path.c_str(), &st) == 0;
}

// The components of a path, "." and empty ones dropped, each ".." taking
// away the one before it.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(at, slash - at);
        if (part == "..") {
            // A ".." with nothing before it is dropped: "/../a" gives just "a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        at = slash + 1;
    }
    return parts;
}

// The parts from `from` on, behind `lead`, one separator between each.
std::string joined(const std::vector<std::string> &parts, std::size_t from, std::string lead) {
    for (std::size_t i = from; i < parts.size(); ++i) lead = pf_join_path(lead, parts[i]);
    return lead;
}

}  // namespace

std::string pf_join_path(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string pf_parent_dir(std::string_view host_path) {
    const std::size_t slash = host_path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return std::string(host_path.substr(0, slash == 0 ? 1 : slash));
}

std::string pf_normal_path(std::string_view absolute_path) { return joined(components(absolute_path), 0, "/"); }

// Works on normalized components: "/a/b/c" seen from "/a/d" shares "a", climbs once for "d" and
// gives "../b/c"; equal paths give ".".
std::string pf_relative_path(std::string_view path, std::string_view base) {
    const std::vector<std::string> p = components(path), b = components(base);
    std::size_t common = 0;
    while (common < p.size() && common < b.size() && p[common] == b[common]) ++common;
    std::string up;
    for (std::size_t i = common; i < b.size(); ++i) up += "../";
    const std::string rest = joined(p, common, "");
    return up + (rest.empty() ? "." : rest);
}

std::string pf_upper(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = ascii_upper(c);
    return out;
}

bool pf_same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

std::string pf_plain_name(std::string_view component) {
    // Eight characters, a dot and three more mark a padded name: "README  .TXT" becomes
    // "README.TXT", and a blank extension loses its dot too. Names of any other shape keep their
    // spaces.
    if (component.size() != 12 || component[8] != '.') return std::string(component);
    std::string out;
    for (char c : component)
        if (c != ' ') out += c;
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

// For example, "c:/bbs/Notes.txt" becomes "C:\BBS\Notes.txt".
std::string pf_dos_form(std::string_view bbs_path) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bbs_path.find_first_of("\\/", start);
        const std::string part = pf_plain_name(bbs_path.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return out + part;  // the file's name: its case kept
        out += pf_upper(part) + '\\';
        start = end + 1;
    }
}

std::optional<std::string> pf_resolve_path(std::string_view bbs_path) {
    std::string text(bbs_path);
    for (char &c : text)
        if (c == '\\') c = '/';

    std::string base;  // "" means the current directory
    std::string_view rest(text);
    if (rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
        std::string var = "AMBREL_DRIVE_";
        var += ascii_upper(rest[0]);
        const char *root = std::getenv(var.c_str());
        if (!root || !*root) return std::nullopt;
        base = root;
        // What follows the colon is taken from the drive's root with or without a slash, so
        // "C:FILES" and "C:\FILES" resolve alike.
        rest.remove_prefix(2);
    } else if (!rest.empty() && rest[0] == '/') {
        base = "/";
    }

    // Lookups stop once a component is missing: nothing below it can exist.
    bool parent_exists = true;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t end = rest.find('/', pos);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view raw = rest.substr(pos, end - pos);
        pos = end + 1;
        if (raw.empty()) continue;
        std::string name = pf_plain_name(raw);
        if (name.empty()) return std::nullopt;  // the blank padded name
        std::string candidate = pf_join_path(base, name);
        // An exact match wins without listing the directory. Otherwise the spelling found on disk
        // replaces the one asked for, and the next component is looked up beneath it: with "Files"
        // on disk, "FILES/new.txt" continues in "Files". Once nothing matches, the remaining names
        // are appended as spelt, so a file yet to be created still gets a path.
        if (parent_exists && name != "." && name != ".." && !entry_exists(candidate)) {
            if (auto found = pf_find_ignoring_case(base, name))
                candidate = pf_join_path(base, *found);
            else
                parent_exists = false;
        }
        base = std::move(candidate);
    }
    // Reached with an empty base only when there was no drive, leading slash or component, as for
    // an empty path.
    if (base.empty()) return std::string(".");
    return base;
}
