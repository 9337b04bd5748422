/*
 * Examines, creates, moves and copies files by host path, with no path resolver in between. New
 * directories and files start with access for their owner alone and get the final owner and mode
 * through an open descriptor. File contents are flushed before success is reported, and a new file
 * that could not be finished is removed again.
 */
#include "platform/host_files.h"

#include "platform/file.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

pf_host_info pf_host_stat(const std::string &path, bool follow) {
    pf_host_info info;
    struct stat st;
    // A missing path, a failed lookup and, when links are followed, a dangling link all come back
    // with exists false.
    if (pf_disk_lstat(path.c_str(), &st) != 0) return info;
    if (S_ISLNK(st.st_mode)) {
        if (!follow) {
            info.exists = true;
            info.link = true;
            return info;
        }
        if (::stat(path.c_str(), &st) != 0) return info;
    }
    info.exists = true;
    info.size = static_cast<std::uint64_t>(st.st_size);
    // 5 s and 250 ns give 5000000250; the cast makes the product 64 bits wide.
    info.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    info.mode = st.st_mode & 07777;
    info.uid = st.st_uid;
    info.gid = st.st_gid;
    return info;
}

namespace {
// The owner goes before the mode: a change of owner can clear the set-user-ID and set-group-ID
// bits, which fchmod then puts back.
void give_fd(int fd, const pf_host_owner &owner) {
    if (owner.known) pf_disk_fchown(fd, owner.uid, owner.gid);  // only a privileged process may give a file away
    pf_disk_fchmod(fd, owner.mode);
}
}  // namespace

bool pf_host_mkdir(const std::string &path, const pf_host_owner &owner) {
    if (pf_disk_mkdir(path.c_str(), 0700) != 0) return false;
    pf_host_give(path, owner);
    return true;
}

void pf_host_give(const std::string &path, const pf_host_owner &owner) {
    const int fd = pf_disk_open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    give_fd(fd, owner);
    ::close(fd);
}

bool pf_host_write_new(const std::string &path, const void *data, std::size_t n, const pf_host_owner &owner) {
    // O_EXCL makes the open fail when something stands at path, and that return comes before the
    // unlink below, so an existing file is not removed.
    const int fd = pf_disk_open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    give_fd(fd, owner);
    bool ok = pf_write_all(fd, data, n) && pf_disk_fsync(fd) == 0;
    // Saved because close and unlink may set errno themselves.
    const int err = errno;
    // close stands first so that it runs even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        pf_disk_unlink(path.c_str());
        errno = err;
    }
    return ok;
}

void pf_host_sync_dir(const std::string &path) {
    const int fd = pf_disk_open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    pf_disk_fsync(fd);  // some file systems refuse it; the entries are written all the same
    ::close(fd);
}

bool pf_host_rename(const std::string &from, const std::string &to) { return pf_disk_rename(from.c_str(), to.c_str()) == 0; }

bool pf_host_unlink(const std::string &path) { return pf_disk_unlink(path.c_str()) == 0; }

bool pf_host_rmdir_if_empty(const std::string &path) { return pf_disk_rmdir(path.c_str()) == 0; }

bool pf_host_link_or_copy(const std::string &from, const std::string &to) {
    if (pf_disk_link(from.c_str(), to.c_str()) == 0) return true;
    const int err = errno;
    // These errors mean that no link can be made here although a copy may still work; others, such
    // as EEXIST, are final.
    if (err != EXDEV && err != EPERM && err != EMLINK && err != ENOTSUP && err != EOPNOTSUPP && err != ENOSYS) return false;
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return false;
    pf_file in = pf_open_host(from, pf_mode::read_only);
    if (!in) return false;
    const int fd = pf_disk_open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::vector<unsigned char> block(1 << 16);
    bool ok = true;
    for (;;) {
        const long got = pf_read(in, block.data(), block.size());
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (!pf_write_all(fd, block.data(), static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // A refused change of owner is tolerated, while a failed change of mode or flush discards
        // the copy.
        pf_disk_fchown(fd, st.st_uid, st.st_gid);
        ok = pf_disk_fchmod(fd, st.st_mode & 07777) == 0 && pf_disk_fsync(fd) == 0;
    }
    const int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        pf_disk_unlink(to.c_str());
        errno = saved;
    }
    return ok;
}
