/*
 * Matches names against DOS masks and turns one pass over a directory into lookup tables. A
 * pattern is cut into directory and mask, the directory is resolved to a host path, and one
 * reading fills an exact and a case-folded map while a callback picks the names that match. Later
 * questions about a name are answered from those maps without going back to the disk, so they show
 * the directory as it was when it was read.
 */
#include "platform/dir_search.h"

#include "platform/path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The 11 characters of a mask or 8.3 name: base padded to 8, extension to 3;
// a "*" turns itself and the rest of its part into "?".
std::string expand_83(std::string_view text) {
    std::size_t dot = text.find('.');
    std::string_view base = text.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    auto part = [](std::string_view src, std::size_t width) {
        std::string out(width, ' ');
        bool star = false;
        for (std::size_t i = 0; i < width; ++i) {
            if (!star && i < src.size() && src[i] == '*') star = true;
            if (star)
                out[i] = '?';
            else if (i < src.size())
                out[i] = upper(src[i]);
        }
        return out;
    };
    return part(base, 8) + part(ext, 3);
}

// Matches greedily and goes back only to the last "*". With mask "*ab" and name "aab", the first
// "a" matches, "b" then fails on the second "a", so the "*" takes one character and "ab" matches
// the rest.
bool glob_match(std::string_view mask, std::string_view name) {
    std::size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        // A "*" of the mask is always a wildcard, also over a "*" in the name.
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (m < mask.size() && (mask[m] == '?' || upper(mask[m]) == upper(name[n]))) {
            ++m;
            ++n;
        } else if (star != std::string_view::npos) {
            // Lets the last "*" cover one more character and tries the mask after it again from
            // there.
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // The name is used up, so whatever is left of the mask after trailing "*" would need
    // characters that are not there.
    return m == mask.size();
}

// The type from readdir saves a stat for most kinds of entry. A link is followed, so one to a
// regular file counts as regular and a dangling one does not.
bool is_regular_entry(int dir_fd, const struct dirent *e) {
    if (e->d_type == DT_REG) return true;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
    struct stat st;
    return ::fstatat(dir_fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool pf_is_short_name(std::string_view name) {
    static const char forbidden[] = " \"*+,/:;<=>?[\\]|";
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (ext.find('.') != std::string_view::npos) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." has no file of its own
    // The cast keeps bytes from 0x80 up, negative where char is signed, from being taken for
    // control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || (c != '.' && std::strchr(forbidden, c))) return false;
    return true;
}

namespace {

// A mask made ready once for many names: its 11 characters, for the names
// that are short names.
class prepared_mask {
public:
    // Keeps a view of the mask, not a copy, so the mask's text must outlive this object.
    explicit prepared_mask(std::string_view mask) : mask_(mask), m83_(expand_83(mask)) {}
    bool match(std::string_view name) const {
        if (pf_is_short_name(name)) {
            const std::string n = expand_83(name);
            // A "?" also accepts padding, so "A?.*" matches "A"; a blank in the mask accepts only
            // padding, so "AB" does not match "ABC".
            for (std::size_t i = 0; i < 11; ++i)
                if (m83_[i] != '?' && m83_[i] != n[i]) return false;
            return true;
        }
        if (glob_match(mask_, name)) return true;
        // Lets "long*.*" find "longfilename", which has no dot, by trying "long*" alone.
        return mask_.size() >= 2 && mask_.substr(mask_.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
               glob_match(mask_.substr(0, mask_.size() - 2), name);
    }

private:
    std::string_view mask_;
    std::string m83_;
};

}  // namespace

bool pf_mask_match(std::string_view mask, std::string_view name) { return prepared_mask(mask).match(name); }

pf_dir_scan pf_scan_files(std::string_view bbs_pattern) {
    std::size_t cut = bbs_pattern.find_last_of("\\/");
    // A drive without a separator still ends the directory part: "C:*.ZIP" gives "C:" and "*.ZIP".
    if (cut == std::string_view::npos && bbs_pattern.size() >= 2 && bbs_pattern[1] == ':') cut = 1;
    std::string_view dir = cut == std::string_view::npos ? std::string_view() : bbs_pattern.substr(0, cut + 1);
    std::string_view mask = cut == std::string_view::npos ? bbs_pattern : bbs_pattern.substr(cut + 1);
    pf_dir_scan scan;
    if (mask.empty()) return scan;
    auto host = pf_resolve_path(dir);
    if (!host) return scan;
    const prepared_mask matcher(mask);
    // The filter applies to names alone; the listing from the same pass still holds hidden,
    // unmatched and non-regular entries.
    scan.listing = pf_dir_listing::of_host_dir(*host, [&](const std::string &name, bool regular) {
        if (regular && name[0] != '.' && matcher.match(name)) scan.names.push_back(name);
    });
    // readdir promises no order, so the names are sorted here, by byte value.
    std::sort(scan.names.begin(), scan.names.end());
    return scan;
}

std::vector<pf_dir_entry> pf_find_files(std::string_view bbs_pattern) {
    std::vector<pf_dir_entry> found;
    const pf_dir_scan scan = pf_scan_files(bbs_pattern);
    if (scan.names.empty()) return found;
    std::string_view pattern = bbs_pattern;
    const std::size_t cut = pattern.find_last_of("\\/");
    const std::string dir = *pf_resolve_path(cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1));
    for (const std::string &name : scan.names) {
        struct stat st;
        // A file that has gone or changed its type since the scan is left out.
        if (::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({name, static_cast<std::uint64_t>(st.st_size)});
    }
    return found;
}

pf_dir_listing pf_dir_listing::list(const std::string &host_dir, bool with_files,
                                    const std::function<void(const std::string &name, bool regular)> &each) {
    pf_dir_listing listing;
    DIR *d = ::opendir(host_dir.c_str());
    if (!d) {
        // The fallback keeps the error from being 0, which would read as a directory that was
        // listed.
        listing.error_ = errno ? errno : ENOENT;
        return listing;
    }
    int fd = ::dirfd(d);
    while (struct dirent *e = ::readdir(d)) {
        std::string name(e->d_name);
        bool regular = is_regular_entry(fd, e);
        // Called before the name is moved into the map below, and for "." and ".." too, as not
        // regular.
        if (each) each(name, regular);
        std::int32_t value = regular ? 0 : -1;
        if (with_files && regular) {
            struct stat st;
            // A file whose size cannot be read is still kept, with size 0.
            std::uint64_t size = ::fstatat(fd, e->d_name, &st, 0) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
            value = static_cast<std::int32_t>(listing.files_.size());
            listing.files_.push_back({name, size});
        }
        auto [it, fresh] = listing.folded_.try_emplace(pf_upper(name), name);
        // With "readme" and "README" present, "README" is kept whichever is read first, so the
        // answer does not depend on directory order.
        if (!fresh && name < it->second) it->second = name;
        listing.exact_.emplace(std::move(name), value);
    }
    ::closedir(d);
    return listing;
}

pf_dir_listing pf_dir_listing::of_host_dir(const std::string &host_dir) { return list(host_dir, false, nullptr); }

pf_dir_listing pf_dir_listing::of_host_dir(const std::string &host_dir,
                                           const std::function<void(const std::string &name, bool regular)> &each) {
    return list(host_dir, false, each);
}

pf_dir_listing pf_dir_listing::of_bbs_dir(std::string_view bbs_dir) {
    auto host = pf_resolve_path(bbs_dir);
    if (!host) return pf_dir_listing();
    return of_host_dir(*host);
}

pf_dir_listing pf_dir_listing::with_files_of_bbs_dir(std::string_view bbs_dir) {
    auto host = pf_resolve_path(bbs_dir);
    if (!host) {
        pf_dir_listing none;
        none.error_ = ENOENT;
        return none;
    }
    return list(*host, true, nullptr);
}

// The entry a name finds: the exact one first, else the smallest equal
// without regard to case.
const std::int32_t *pf_dir_listing::exact_or_folded(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (auto it = exact_.find(std::string(name)); it != exact_.end()) return &it->second;
    auto it = folded_.find(pf_upper(name));
    if (it == folded_.end()) return nullptr;
    // Each name put in folded_ also goes into exact_, so at() finds it.
    return &exact_.at(it->second);
}

bool pf_dir_listing::file_present(std::string_view name) const {
    const std::int32_t *value = exact_or_folded(name);
    // Non-regular entries hold -1, so 0 or more means a regular file, with or without sizes kept.
    return value && *value >= 0;
}

const pf_dir_entry *pf_dir_listing::find_file(std::string_view name) const {
    const std::int32_t *value = exact_or_folded(name);
    // A listing made without files stores 0 for a regular file while files_ is empty; the bounds
    // check turns that into null.
    if (!value || *value < 0 || static_cast<std::size_t>(*value) >= files_.size()) return nullptr;
    return &files_[static_cast<std::size_t>(*value)];
}

// The pointer leads into this listing's own maps, so it must not be used after the listing is
// gone.
const std::string *pf_dir_listing::entry_for(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (auto it = exact_.find(std::string(name)); it != exact_.end()) return &it->first;
    auto it = folded_.find(pf_upper(name));
    return it == folded_.end() ? nullptr : &it->second;
}
