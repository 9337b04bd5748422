#include "platform/path.h"

#include "platform/write_gate.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool entry_exists(const std::string &path) {
    struct stat st;
    return pf_disk_lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string &dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out = dir;
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

// The entry of `dir` whose name equals `name` without regard to case: the
// byte-wise smallest of several, or nothing.
std::optional<std::string> find_ignoring_case(const std::string &dir, std::string_view name) {
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (struct dirent *e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (pf_same_ignoring_case(entry, name) && (!best || entry < *best)) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

}  // namespace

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
    if (component.size() != 12 || component[8] != '.') return std::string(component);
    std::string out;
    for (char c : component)
        if (c != ' ') out += c;
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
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
        std::string candidate = join(base, name);
        if (parent_exists && name != "." && name != ".." && !entry_exists(candidate)) {
            if (auto found = find_ignoring_case(base, name))
                candidate = join(base, *found);
            else
                parent_exists = false;
        }
        base = std::move(candidate);
    }
    if (base.empty()) return std::string(".");
    return base;
}

namespace {

// The names of an absolute path, "." and ".." taken out.
std::vector<std::string_view> path_names(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t j = std::min(path.find('/', i), path.size());
        const std::string_view name = path.substr(i, j - i);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        i = j + 1;
    }
    return names;
}

}  // namespace

std::string pf_relative_host_path(std::string_view from_dir, std::string_view to) {
    const std::vector<std::string_view> from = path_names(from_dir), dest = path_names(to);
    std::size_t same = 0;
    while (same < from.size() && same < dest.size() && from[same] == dest[same]) ++same;
    std::string out;
    for (std::size_t k = same; k < from.size(); ++k) out += out.empty() ? ".." : "/..";
    for (std::size_t k = same; k < dest.size(); ++k) {
        if (!out.empty()) out += '/';
        out.append(dest[k]);
    }
    return out.empty() ? "." : out;
}
