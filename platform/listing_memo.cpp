/*
 * Answers case-blind name lookups from directory listings held in one process-wide map while at
 * least one scope is alive, and from a single fresh pass over the directory otherwise. A lookup
 * identifies the directory by device and inode, lists it on first use, then picks among the names
 * filed under the upper-case form. Reports of made and removed entries edit a listing already held
 * and never cause one to be read. One mutex guards the map and the scope count; an atomic flag
 * mirrors the count, so that calls outside a scope need neither.
 */
#include "platform/listing_memo.h"

#include "platform/path.h"

#include <atomic>
#include <dirent.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace {

// One directory's names by their upper-case form.
using names_by_upper = std::unordered_map<std::string, std::set<std::string>>;
using directory_key = std::pair<dev_t, ino_t>;

std::mutex memo_mutex;
int scopes = 0;                              // under memo_mutex
std::atomic<bool> active{false};             // scopes > 0, read without the lock
// Keyed by device and inode, so that two paths to one directory (relative and absolute, or through
// a symbolic link) share a listing and its edits.
std::map<directory_key, names_by_upper> memo;  // under memo_mutex
std::atomic<unsigned long> listings{0};

std::optional<directory_key> key_of(const std::string &dir) {
    struct stat st;
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return directory_key{st.st_dev, st.st_ino};
}

std::optional<names_by_upper> list(const std::string &dir) {
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    ++listings;
    names_by_upper names;
    while (struct dirent *e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        // Names differing only in case share a key: "README" and "ReadMe" both land in the set
        // under "README".
        if (entry != "." && entry != "..") names[pf_upper(entry)].emplace(entry);
    }
    ::closedir(d);
    return names;
}

// Outside a scope: one pass over the directory, nothing kept.
std::optional<std::string> find_in_listing(const std::string &dir, std::string_view name) {
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    ++listings;
    std::optional<std::string> best;
    while (struct dirent *e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (pf_same_ignoring_case(entry, name) && (!best || entry < *best)) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

std::optional<std::string> smallest(const names_by_upper &names, std::string_view name) {
    auto it = names.find(pf_upper(name));
    if (it == names.end() || it->second.empty()) return std::nullopt;
    // The set is ordered byte by byte, so of "README" and "ReadMe" this gives "README" ('E' sorts
    // before 'e'), the same choice find_in_listing makes.
    return *it->second.begin();
}

// The directory and last component of a path the gate was given.
std::pair<std::string, std::string> split(const char *path) {
    std::string p(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {"", p};
    // "a/b/" gives "a" and "b"; "/a" gives "/" and "a".
    return {slash == 0 ? "/" : p.substr(0, slash), p.substr(slash + 1)};
}

template <class Change> void change_entry(const char *path, Change &&change) {
    if (!active.load(std::memory_order_relaxed)) return;
    const auto [dir, name] = split(path);
    const std::optional<directory_key> key = key_of(dir);
    std::lock_guard lock(memo_mutex);
    if (!key) return;
    if (auto it = memo.find(*key); it != memo.end()) change(it->second, name);
}

}  // namespace

pf_listing_scope::pf_listing_scope() {
    std::lock_guard lock(memo_mutex);
    if (scopes++ == 0) active = true;
}

pf_listing_scope::~pf_listing_scope() {
    std::lock_guard lock(memo_mutex);
    if (--scopes == 0) {
        active = false;
        // Changes made outside a scope are not recorded, so a later scope must start from the disk
        // again.
        memo.clear();
    }
}

std::optional<std::string> pf_find_ignoring_case(const std::string &dir, std::string_view name) {
    if (!active.load(std::memory_order_relaxed)) return find_in_listing(dir, name);
    const std::optional<directory_key> key = key_of(dir);
    if (!key) return std::nullopt;
    std::lock_guard lock(memo_mutex);
    auto it = memo.find(*key);
    if (it == memo.end()) {
        // Listed under the lock: a change reported meanwhile by another thread waits and is
        // applied to the finished listing, harmlessly if the listing already shows it.
        std::optional<names_by_upper> names = list(dir);
        if (!names) return std::nullopt;
        it = memo.emplace(*key, std::move(*names)).first;
    }
    return smallest(it->second, name);
}

void pf_listing_added(const char *path) {
    change_entry(path, [](names_by_upper &names, const std::string &name) { names[pf_upper(name)].insert(name); });
}

void pf_listing_removed(const char *path) {
    change_entry(path, [](names_by_upper &names, const std::string &name) {
        if (auto it = names.find(pf_upper(name)); it != names.end()) {
            it->second.erase(name);
            if (it->second.empty()) names.erase(it);
        }
    });
}

void pf_listing_forget_all() {
    if (!active.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(memo_mutex);
    memo.clear();
}

unsigned long pf_listings_read() { return listings.load(); }
