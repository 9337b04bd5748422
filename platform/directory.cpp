/*
 * Makes, lists, installs and removes whole directories on the host. A work directory is noted as a
 * temporary when it is made, and the note is dropped once the directory is removed or renamed to
 * its final place. Removal goes depth first through open directory descriptors, and installing
 * relies on it to dispose of the directory that was replaced.
 */
#include "platform/directory.h"

#include "platform/temp_files.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// With parent "/tmp" and prefix "scan" the pattern is "/tmp/scanXXXXXX"; pf_temp_make_dir works on
// that buffer itself, so the returned string is the name it leaves there.
std::optional<std::string> pf_make_private_dir(const std::string &parent, std::string_view prefix) {
    if (parent.empty()) return std::nullopt;
    std::string pattern = parent;
    if (pattern.back() != '/') pattern += '/';
    pattern.append(prefix);
    pattern += "XXXXXX";
    // Noted, so that a signal that ends the program removes it as well.
    if (!pf_temp_make_dir(pattern.data())) return std::nullopt;
    return pattern;
}

namespace {

// Removes everything inside the open directory dirfd.
bool remove_contents(int dirfd) {
    // closedir closes the descriptor handed to fdopendir, but dirfd is still needed below to reach
    // the entries by name.
    const int listfd = dup(dirfd);
    if (listfd < 0) return false;
    DIR *d = fdopendir(listfd);
    if (!d) {
        close(listfd);
        return false;
    }
    // All names are gathered before anything is removed, since deleting during readdir can disturb
    // the listing. It also closes the listing before the recursion opens further directories.
    std::vector<std::string> names;
    while (const dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    closedir(d);

    bool ok = true;
    for (const std::string &name : names) {
        struct stat st;
        // The entry itself is examined, so a link to a directory is not S_ISDIR and goes to the
        // plain unlink below.
        if (pf_disk_lstatat(dirfd, name.c_str(), &st) != 0) {
            // One entry that fails does not stop the others; it only makes the result false.
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A directory unpacked without write or search permission is
            // opened up first; it lies inside the tree being removed.
            pf_disk_fchmodat(dirfd, name.c_str(), S_IRWXU, 0);
            const int sub = pf_disk_openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                ok = false;
                continue;
            }
            // The call stands before "&& ok" so that it runs even after an earlier failure.
            ok = remove_contents(sub) && ok;
            close(sub);
            if (pf_disk_unlinkat(dirfd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
        } else {
            if (pf_disk_unlinkat(dirfd, name.c_str(), 0) != 0) ok = false;
        }
    }
    return ok;
}

}  // namespace

bool pf_remove_tree(const std::string &dir) {
    if (dir.empty()) return false;
    struct stat st;
    // A directory that is already missing counts as removed.
    if (pf_disk_lstat(dir.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return false;
    pf_disk_chmod(dir.c_str(), S_IRWXU);
    const int fd = pf_disk_open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // The result is not needed: rmdir fails on a directory that still holds something, so it alone
    // decides.
    remove_contents(fd);
    close(fd);
    const bool gone = pf_disk_rmdir(dir.c_str()) == 0;
    if (gone) pf_temp_untrack(dir);
    return gone;
}

std::vector<std::string> pf_list_names(const std::string &host_dir) {
    std::vector<std::string> names;
    DIR *d = opendir(host_dir.c_str());
    if (!d) return names;
    while (const dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    closedir(d);
    return names;
}

int pf_put_dir_in_place(const std::string &new_dir, const std::string &target, unsigned mode) {
    // The rights are set before the rename, so target never shows the new directory with the
    // rights of a work directory.
    if (pf_disk_chmod(new_dir.c_str(), static_cast<mode_t>(mode)) != 0) return errno;
    struct stat st;
    if (pf_disk_lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        if (pf_disk_rename(new_dir.c_str(), target.c_str()) != 0) return errno;
        pf_temp_untrack(new_dir);
        return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (pf_disk_exchange(new_dir.c_str(), target.c_str()) != 0) {
        // Only these two errors mean that the exchange is not supported; others are returned with
        // both directories where they were.
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // Without an exchange: the old one aside under a name of the new
        // one's, the new one in, the old one back if that fails.
        const std::string aside = new_dir + "-old";
        if (pf_disk_rename(target.c_str(), aside.c_str()) != 0) return errno;
        pf_temp_track_dir(aside);
        if (pf_disk_rename(new_dir.c_str(), target.c_str()) != 0) {
            // Saved first, as the rename back may overwrite errno.
            const int err = errno;
            if (pf_disk_rename(aside.c_str(), target.c_str()) == 0) pf_temp_untrack(aside);
            return err;
        }
        pf_temp_untrack(new_dir);
        pf_remove_tree(aside);
        return 0;
    }
    // new_dir now holds the old directory, still noted as a temporary.
    pf_remove_tree(new_dir);
    // The new directory is in place by now, so a failed removal of the old one is not reported as
    // an error.
    return 0;
}
