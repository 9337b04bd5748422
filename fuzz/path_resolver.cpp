// BBS paths of any bytes through the resolver: a mapped drive stays below its
// directory, an unmapped one and a blank padded name name nothing, letter
// case never changes whether the path names something, and a padded name
// turns back into a plain one without blanks.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/drive_tree.h"
#include "fuzz/support/fuzz_input.h"

#include <sys/stat.h>

#include "platform/path.h"

namespace {

bool exists(const std::optional<std::string> &host) {
    struct stat st;
    return host && ::lstat(host->c_str(), &st) == 0;
}

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

AMBREL_FUZZ_TARGET(path_resolver) {
    const std::string &root = fuzz_drive_c();
    fuzz_input in(data, size);
    const std::uint8_t form = in.u8();
    std::string rest = in.rest();
    rest = rest.substr(0, rest.find('\0'));  // BBS texts end at their NUL

    const std::string plain = pf_plain_name(rest);
    if (rest.size() == 12 && rest[8] == '.') FUZZ_CHECK(plain.find(' ') == std::string::npos && plain.size() <= 12);
    else FUZZ_CHECK(plain == rest);

    static const char *const prefixes[] = {"C:\\", "c:", "C:/", "D:\\", ""};
    const std::string prefix = prefixes[form % 5];
    const std::string path = prefix + rest;
    fuzz_cwd_guard here(root);  // relative paths start in the tree too
    const std::optional<std::string> host = pf_resolve_path(path);

    // The drive the whole path names, if any, and what follows it.
    const bool has_drive = path.size() >= 2 && path[1] == ':' &&
                           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    const bool drive_c = has_drive && (path[0] == 'C' || path[0] == 'c');
    const std::string body = has_drive ? path.substr(2) : path;
    if (has_drive && !drive_c) {
        FUZZ_CHECK(!host);
        return;
    }
    bool blank = false, climbs = false;
    for (const std::string &c : components(body)) {
        blank = blank || pf_plain_name(c).empty();
        climbs = climbs || pf_plain_name(c) == "..";
    }
    FUZZ_CHECK(host.has_value() == !blank);
    if (!host) return;
    if (drive_c) FUZZ_CHECK(host->compare(0, root.size(), root) == 0);
    if (!climbs && (drive_c || body.empty() || (body[0] != '\\' && body[0] != '/'))) {
        // Inside the tree: only its own names, joined by single separators.
        FUZZ_CHECK(host->find('\\') == std::string::npos);
        FUZZ_CHECK(host->find("//") == std::string::npos);
        const bool found = exists(host);
        FUZZ_CHECK(exists(pf_resolve_path(prefix + pf_upper(rest))) == found);
        FUZZ_CHECK(exists(pf_resolve_path(prefix + lower(rest))) == found);
    }
}
