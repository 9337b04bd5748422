// Directory search with a DOS file mask, and one-pass listings of a
// directory for answering many "is this file present" questions at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pf_dir_entry {
    std::string name;  // as it is on disk
    std::uint64_t size = 0;
};

// True when a name has a DOS 8.3 form: a base of 1 to 8 characters, at most
// one ".", an extension of up to 3, and no blank or character DOS forbids.
bool pf_is_short_name(std::string_view name);

// DOS mask matching, without regard to case. For names with an 8.3 form the
// mask is expanded as DOS does ("AB*.*" is "AB??????.???", "?" also matches
// the padding), so "*.*" matches every name and "A?.*" matches "A". Other
// names are matched as a plain wildcard pattern ("*" any run, "?" any one
// character), a trailing ".*" also matching names without a dot.
bool pf_mask_match(std::string_view mask, std::string_view name);

// The regular files (not hidden: no leading ".") in the directory and
// matching the mask of a BBS pattern such as "C:\FILES\*.ZIP", sorted by
// name. A pattern ending in a separator has an empty mask and finds nothing.
std::vector<pf_dir_entry> pf_find_files(std::string_view bbs_pattern);

// One reading of a directory that tells for any name whether the BBS path
// directory + name names a regular file, with the same answer as
// pf_is_regular_file would give (exact entry first, else the smallest entry
// equal without regard to case), for names without a separator.
class pf_dir_listing {
public:
    pf_dir_listing() = default;
    // Lists a host directory; an unreadable or missing one lists nothing.
    static pf_dir_listing of_host_dir(const std::string &host_dir);
    // The same, telling `each` of every entry as it is read.
    static pf_dir_listing of_host_dir(const std::string &host_dir,
                                      const std::function<void(const std::string &name, bool regular)> &each);
    // Lists the directory a BBS path names.
    static pf_dir_listing of_bbs_dir(std::string_view bbs_dir);
    // As of_bbs_dir, and also keeps every regular file (hidden ones too) with
    // its size and the reason a directory could not be listed: for reports
    // that look at the directory's contents, not only at given names.
    static pf_dir_listing with_files_of_bbs_dir(std::string_view bbs_dir);

    // `name` is a plain name (pf_plain_name already applied), no separator.
    bool file_present(std::string_view name) const;
    // The entry (of any type) that a plain name as the last component of a
    // path reaches, as pf_resolve_path takes it: the exact entry, else the
    // smallest equal without regard to case; null when there is none.
    const std::string *entry_for(std::string_view name) const;
    std::size_t size() const { return exact_.size(); }

    // Only for a listing made with files: the regular files in the order of
    // the directory, the one file_present found for a name (or null), and the
    // errno of opening the directory (0 when it was listed; ENOENT also when
    // the path could not name a directory).
    const std::vector<pf_dir_entry> &files() const { return files_; }
    const pf_dir_entry *find_file(std::string_view name) const;
    int error() const { return error_; }

private:
    static pf_dir_listing list(const std::string &host_dir, bool with_files,
                               const std::function<void(const std::string &name, bool regular)> &each);
    const std::int32_t *exact_or_folded(std::string_view name) const;
    // Name -> its index in files_ (or 0 without files) when it is a regular
    // file, -1 when it is anything else.
    std::unordered_map<std::string, std::int32_t> exact_;
    // Upper-case name -> the smallest name of the directory equal to it.
    std::unordered_map<std::string, std::string> folded_;
    std::vector<pf_dir_entry> files_;
    int error_ = 0;
};

// One reading of the directory of a BBS pattern (as pf_find_files takes
// it): the names of the files pf_find_files finds, sorted by name, without
// their sizes, and the listing of every entry of the directory. Entries whose
// type the directory tells are not looked up one by one.
struct pf_dir_scan {
    std::vector<std::string> names;
    pf_dir_listing listing;
};
pf_dir_scan pf_scan_files(std::string_view bbs_pattern);

