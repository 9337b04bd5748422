/*
 * Works on files and directories by host path for callers that care about owner, rights, times and
 * whether data has reached the disk. New files are created exclusively with narrow rights, then
 * given their owner and mode through the open descriptor. Copies and pf_host_write_new flush
 * before reporting success, and delete what they made when they fail. Several functions save errno
 * around their cleaning up, so that the caller sees the first cause.
 */
#include "platform/host_files.h"

#include "platform/file.h"
#include "platform/temp_files.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What a stat said of an existing file.
void fill_info(pf_host_info &info, const struct stat &st) {
    info.exists = true;
    info.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns become 2000000005. pf_host_set_mtime
    // splits it again.
    info.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    info.mode = st.st_mode & 07777;
    info.uid = st.st_uid;
    info.gid = st.st_gid;
    info.links = static_cast<unsigned>(st.st_nlink);
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
}

}  // namespace

// A missing path gives the default info. A link that is not followed sets only exists and link,
// leaving size, owner and the rest at their defaults; a followed link that leads nowhere counts as
// not existing.
pf_host_info pf_host_stat(const std::string &path, bool follow) {
    pf_host_info info;
    struct stat st;
    if (pf_disk_lstat(path.c_str(), &st) != 0) return info;
    if (S_ISLNK(st.st_mode)) {
        if (!follow) {
            info.exists = true;
            info.link = true;
            return info;
        }
        if (::stat(path.c_str(), &st) != 0) return info;
    }
    fill_info(info, st);
    return info;
}

namespace {
void give_fd(int fd, const pf_host_owner &owner) {
    // The owner goes first, because a change of owner can clear the set-id bits that fchmod then
    // sets.
    if (owner.known) pf_disk_fchown(fd, owner.uid, owner.gid);  // only a privileged process may give a file away
    pf_disk_fchmod(fd, owner.mode);
}
}  // namespace

bool pf_host_mkdir(const std::string &path, const pf_host_owner &owner) {
    // Closed to others until the owner and the final rights are set. Failing to set those is not
    // reported; the directory counts as made.
    if (pf_disk_mkdir(path.c_str(), 0700) != 0) return false;
    pf_host_give(path, owner);
    return true;
}

void pf_host_give(const std::string &path, const pf_host_owner &owner) {
    // O_DIRECTORY makes this fail on anything but a directory, which is then left unchanged.
    const int fd = pf_disk_open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    give_fd(fd, owner);
    ::close(fd);
}

bool pf_host_write_new(const std::string &path, const void *data, std::size_t n, const pf_host_owner &owner) {
    // O_EXCL means an existing file is never overwritten, and so the unlink after a failure can
    // only concern the file made here.
    const int fd = pf_disk_open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    give_fd(fd, owner);
    bool ok = pf_write_all(fd, data, n) && pf_disk_fsync(fd) == 0;
    // Kept because close and unlink may overwrite the errno of the failed write or flush.
    const int err = errno;
    // close stands first so that it runs whatever ok is.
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

// rmdir itself refuses a directory with entries, so no separate test is needed that could be out
// of date by the time of removal.
bool pf_host_rmdir_if_empty(const std::string &path) { return pf_disk_rmdir(path.c_str()) == 0; }

namespace {
// Copies `in` from its start into the open new file `fd` with the bits and
// owner of `st`, flushed; closes fd.
bool copy_to(pf_file &in, const struct stat &st, int fd) {
    // The copy starts at the beginning wherever the caller had read to, and leaves the position of
    // `in` moved.
    bool ok = pf_seek(in, 0);
    std::vector<unsigned char> block(1 << 16);
    while (ok) {
        const long got = pf_read(in, block.data(), block.size());
        if (got < 0) ok = false;
        // At the end of the file ok stays true. A file of 150000 bytes takes blocks of 65536,
        // 65536 and 18928 bytes, then a read of 0.
        if (got <= 0) break;
        ok = pf_write_all(fd, block.data(), static_cast<std::size_t>(got));
    }
    if (ok) {
        // Owner, time and mode come after the data, since each write would set a new modification
        // time. A refused change of owner or time is tolerated, a failed fchmod or fsync is not.
        pf_disk_fchown(fd, st.st_uid, st.st_gid);
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};  // the copy keeps the file's time
        pf_disk_futimens(fd, times);
        ok = pf_disk_fchmod(fd, st.st_mode & 07777) == 0 && pf_disk_fsync(fd) == 0;
    }
    const int saved = errno;
    ok = ::close(fd) == 0 && ok;
    errno = saved;
    return ok;
}

bool copy_into_new(pf_file &in, const struct stat &st, const std::string &to) {
    const int fd = pf_disk_open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Nothing is unlinked here: with EEXIST the file at `to` belongs to someone else.
    if (fd < 0) return false;
    if (copy_to(in, st, fd)) return true;
    const int saved = errno;
    pf_disk_unlink(to.c_str());
    errno = saved;
    return false;
}
}  // namespace

bool pf_host_link_or_copy(const std::string &from, const std::string &to) {
    if (pf_disk_link(from.c_str(), to.c_str()) == 0) return true;
    const int err = errno;
    // These errors mean that a link cannot be made here, for instance across file systems, and a
    // copy may still work. Others, such as EEXIST, end it.
    if (err != EXDEV && err != EPERM && err != EMLINK && err != ENOTSUP && err != EOPNOTSUPP && err != ENOSYS) return false;
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return false;
    pf_file in = pf_open_host(from, pf_mode::read_only);
    if (!in) return false;
    return copy_into_new(in, st, to);
}

pf_file pf_host_open_no_follow(const std::string &path, pf_host_info &info) {
    // Emptied first, so that after a failure info says nothing of an earlier file.
    info = {};
    // A link as the last component fails the open, and O_NONBLOCK keeps a pipe from hanging it
    // before the type is known.
    const int fd = pf_disk_open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return pf_file();
    pf_file f(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return pf_file();
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return pf_file();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fill_info(info, st);
    return f;
}

bool pf_host_copy_new(pf_file &in, const std::string &to) {
    struct stat st;
    if (::fstat(in.fd, &st) != 0) return false;
    // Written whole beside it under a hidden name, then given its name by a
    // link, which never replaces what stands there: no moment at which a
    // part of the file stands under its name.
    const std::size_t slash = to.rfind('/');
    // "dir/a.txt" gives "dir/.a.txt.XXXXXX" and "a.txt" gives ".a.txt.XXXXXX": the same directory,
    // as a hard link cannot cross file systems.
    std::string templ = slash == std::string::npos ? "." + to : to.substr(0, slash + 1) + "." + to.substr(slash + 1);
    templ += ".XXXXXX";
    const int fd = pf_temp_make(templ.data());
    if (fd < 0) return false;
    bool ok = copy_to(in, st, fd) && pf_disk_link(templ.c_str(), to.c_str()) == 0;
    const int err = errno;
    // Done on success and failure alike; after the link the file lives on under its real name.
    pf_disk_unlink(templ.c_str());
    pf_temp_untrack(templ);
    // copy_to flushed the contents; this flushes the directory that holds the new name.
    if (ok) pf_host_sync_dir(slash == std::string::npos ? "." : to.substr(0, slash + 1));
    errno = err;
    return ok;
}

bool pf_host_set_mtime(const std::string &path, std::int64_t mtime_ns) {
    // 1500000000 becomes 1 s and 500000000 ns. UTIME_OMIT leaves the access time alone.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {mtime_ns / 1000000000, mtime_ns % 1000000000}};
    return pf_disk_utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

pf_file pf_host_create_log(const std::string &path, const pf_host_owner &owner) {
    // With O_APPEND each write goes to the current end of the file.
    const int fd = pf_disk_open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return pf_file();
    give_fd(fd, owner);
    return pf_file(fd);
}

bool pf_host_append(pf_file &log, const void *data, std::size_t n) {
    // True only once the record is flushed, so a caller can rely on it before taking the step it
    // describes.
    return log && pf_write_all(log.fd, data, n) && pf_disk_fsync(log.fd) == 0;
}
