/*
 * Works out which host files the operations of a configuration may change, and checks paths and
 * kept files against that. journal_places_of gathers the real paths of dirs.dat, CONFIG.DAT and
 * the download directories once; journal_target_problem then compares a path with them. Problems
 * are returned as the end of a sentence whose subject the caller supplies, and an empty string
 * means there is none. The kept-file functions open an entry's file without following links and
 * can hash it from that same open file.
 */
#include "app/journal/journal_places.h"

#include "app/bbsdata/bbs_files.h"
#include "platform/path.h"
#include "platform/system.h"
#include "platform/write_gate.h"

#include <algorithm>
#include <cerrno>

namespace {

std::string real_path(const std::string &path) {
    std::string real;
    return pf_disk_realpath(path.c_str(), real) ? pf_normal_path(real) : std::string();
}

std::string name_of(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ends_with_ignoring_case(const std::string &name, std::string_view end) {
    // The name must be longer than the ending: "a.dir" matches, a bare ".dir" does not.
    return name.size() > end.size() && pf_same_ignoring_case(std::string_view(name).substr(name.size() - end.size()), end);
}

// The real host path of the directory a BBS directory path names.
std::string real_bbs_dir(std::string_view bbs_dir) {
    const auto host = pf_resolve_path(bbs_dir.empty() ? std::string_view(".") : bbs_dir);
    return host ? real_path(*host) : std::string();
}

}  // namespace

journal_places journal_places_of(const config_record &config) {
    journal_places p;
    if (const auto dirs = pf_resolve_path(dirs_dat_path(config))) {
        // Only the parent is resolved and the last name is joined on as it stands.
        // journal_target_problem builds its path the same way, so the two compare equal.
        p.data_dir = real_path(pf_parent_dir(pf_absolute_host_path(*dirs)));
        if (!p.data_dir.empty()) p.dirs_dat = pf_join_path(p.data_dir, name_of(pf_normal_path(pf_absolute_host_path(*dirs))));
    }
    if (const auto config_dat = pf_resolve_path("CONFIG.DAT")) p.config_dat = real_path(*config_dat);
    std::vector<directory_record> areas;
    load_area_table(config, areas);
    journal_add_download_dirs(p, areas);
    return p;
}

void journal_add_download_dirs(journal_places &places, const std::vector<directory_record> &areas) {
    for (const directory_record &a : areas) {
        const std::string dir = real_bbs_dir(a.path());
        // A directory that cannot be resolved is left out, so it adds no place where files are
        // accepted.
        if (!dir.empty()) places.download_dirs.insert(dir);
    }
}

std::string journal_target_problem(const journal_places &places, const std::string &path) {
    const std::string name = name_of(path);
    // A path ending in a slash has an empty name. The searches find dot parts in the middle, the
    // name tests those at the end.
    if (path.empty() || path[0] != '/' || name.empty() || name == "." || name == ".." ||
        path.find("/../") != std::string::npos || path.find("/./") != std::string::npos)
        return "is not a plain path";
    const std::string dir = real_path(pf_parent_dir(path));
    if (dir.empty()) return "is in a directory that cannot be found";
    const pf_host_info here = pf_host_stat(path, false);
    if (here.link) return "is a symbolic link";
    if (here.exists && !pf_host_stat(path, true).exists) return "is not a regular file";
    const std::string real = pf_join_path(dir, name);
    // A missing file goes on to the place tests, since a deleted file may have to be put back.
    // EACCES passes too: being unreadable does not make it the wrong kind of file.
    if (here.exists) {
        pf_host_info info;
        pf_file f = pf_host_open_no_follow(real, info);
        if (!f && errno != EACCES) return "is not a regular file";
    }
    // Tested before the places below, because CONFIG.DAT may itself lie in a download directory
    // and would be accepted there.
    if (!places.config_dat.empty() && real == places.config_dat) return "is CONFIG.DAT";
    if (dir == places.data_dir &&
        (real == places.dirs_dat || ends_with_ignoring_case(name, ".dir") || ends_with_ignoring_case(name, ".EXT")))
        return "";
    if (places.download_dirs.count(dir)) return "";
    return "is not a file the BBS's operations change (not its dirs.dat, a .dir or .EXT file of its data directory, "
           "or a file of an area's download directory)";
}

// Matches the names next_name makes, a k and a counter from 1, up to nine digits: k1 and k27 pass,
// k, k0 and k01 do not.
bool journal_kept_name(const std::string &name) {
    return name.size() >= 2 && name.size() <= 10 && name[0] == 'k' && name[1] != '0' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string journal_writable_problem(const std::string &path) {
    const pf_host_info info = pf_host_stat(path, false);
    if (!info.exists) return "";
    if (info.link) return "is a symbolic link";
    const unsigned me = pf_effective_user();
    // Files of root are accepted beside those of the effective user.
    if (info.uid != me && info.uid != 0)
        return "can be written by another account (its owner, uid " + std::to_string(info.uid) + "); undo as that account";
    // The mask is the write bits of group and others: 0644 passes, 0664 is refused.
    if (info.mode & 0022) return "can be written by other accounts (group or others may write it)";
    return "";
}

pf_file journal_open_kept(const std::string &entry_dir, const std::string &kept, pf_host_info &info,
                          std::string &problem, const std::vector<std::string> &named) {
    problem.clear();
    if (!journal_kept_name(kept)) {
        problem = "names a kept file \"" + kept + "\" that is not one the journal makes";
        return pf_file();
    }
    const std::string path = pf_join_path(entry_dir, kept);
    pf_file f = pf_host_open_no_follow(path, info);
    if (!f) {
        // A missing kept file returns no file and leaves problem empty, so the caller can tell it
        // from one that was refused.
        if (errno != ENOENT) problem = "keeps " + kept + ", which is not a regular file";
        return f;
    }
    // Keeping a file may hard-link it, so until it is replaced the original shares the kept file's
    // inode. Counting starts at 1 for the kept name, and each path in named with the same device
    // and inode adds one. With the original listed, 2 links are accepted and 3 are refused.
    unsigned names = 1;
    for (const std::string &p : named) {
        const pf_host_info other = pf_host_stat(p, false);
        if (other.exists && !other.link && other.device == info.device && other.inode == info.inode) ++names;
    }
    if (info.links > names) {
        problem = "keeps " + kept + ", which has another name (a hard link)";
        return pf_file();
    }
    return f;
}

journal_identity journal_kept_identity(const std::string &entry_dir, const std::string &kept, std::string &problem,
                                       const std::vector<std::string> &named, journal_hasher *also) {
    pf_host_info info;
    pf_file f = journal_open_kept(entry_dir, kept, info, problem, named);
    // The empty identity reads as "not present" for a missing and a refused file alike; problem
    // tells them apart.
    if (!f) return {};
    return journal_identity_of_file(f, info, also);
}
