/*
 * Makes the program's system calls that alter the disk, each one first passing a counter that a
 * test can set to fail or kill at a chosen change. A refused change returns its failure value
 * before the system call, so the disk is untouched. When a call succeeds in adding or removing a
 * directory entry, the result goes through a helper that updates the remembered directory listings
 * and hands the same result on. The trigger and both counts are state of the whole process, and
 * setting a trigger restarts the counts.
 */
#include "platform/write_gate.h"

#include "platform/listing_memo.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum class trigger { none, kill, fail_once, fail_always };

trigger armed = trigger::none;
unsigned long trigger_at = 0;
int fault_errno = 0;
unsigned long change_count = 0;
unsigned long failed_count = 0;

// Counts one change and says whether it may be made. False (errno set) when
// a test has chosen this change to fail; never returns when it has chosen
// to kill the process here.
bool change_allowed() {
    // Counting comes before the comparison, so the first change is number 1. With trigger_at 3,
    // changes 1 and 2 pass and change 3 meets the trigger.
    ++change_count;
    if (armed == trigger::none || change_count < trigger_at) return true;
    if (armed == trigger::kill) {
        // Die as a power cut would: no flushing, no handlers, no cleanup.
        std::signal(SIGKILL, SIG_DFL);
        ::kill(::getpid(), SIGKILL);
        ::_exit(137);
    }
    // With trigger_at 3, fail_once refuses change 3 and lets 4 through here, while fail_always
    // falls through to the failure for 3, 4 and later.
    if (armed == trigger::fail_once && change_count > trigger_at) return true;
    ++failed_count;
    errno = fault_errno;
    return false;
}

bool may_create(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

// Tells the directory listings kept by the resolver what a change that
// succeeded did to the entries; errno is left as the change left it.
int made(int result, const char *path) {
    // Descriptors and the 0 of mkdir or link both count as success; only a negative result leaves
    // the listings alone.
    if (result < 0) return result;
    const int saved = errno;
    pf_listing_added(path);
    errno = saved;
    return result;
}
int removed(int result, const char *path) {
    if (result != 0) return result;
    const int saved = errno;
    pf_listing_removed(path);
    errno = saved;
    return result;
}
// For changes reported without a path: all listings are dropped instead of one entry being
// corrected.
int unknown(int result) {
    if (result == 0) pf_listing_forget_all();
    return result;
}

void arm(trigger t, unsigned long n, int errno_value) {
    // Zero has to disarm: an unsigned count is never below 0, so a trigger at 0 would go off at
    // the very first change.
    armed = n == 0 ? trigger::none : t;
    trigger_at = n;
    fault_errno = errno_value;
    change_count = 0;
    failed_count = 0;
}

}  // namespace

int pf_disk_open(const char *path, int flags, mode_t mode) {
    if (may_create(flags) && !change_allowed()) return -1;
    const int fd = ::open(path, flags, mode);
    // O_TRUNC alone adds no entry, so only O_CREAT is reported, even if the file was already
    // there.
    return (flags & O_CREAT) ? made(fd, path) : fd;
}

int pf_disk_openat(int dirfd, const char *name, int flags, mode_t mode) {
    if (may_create(flags) && !change_allowed()) return -1;
    const int fd = ::openat(dirfd, name, flags, mode);
    // The name is relative to dirfd, so there is no full path to report.
    if (fd >= 0 && (flags & O_CREAT)) pf_listing_forget_all();
    return fd;
}

bool pf_write_all(int fd, const void *data, std::size_t n) {
    if (!change_allowed()) return false;
    const char *p = static_cast<const char *>(data);
    while (n > 0) {
        ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            // An interrupted call wrote nothing, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write of 4 out of 10 bytes, the next call starts 4 bytes on with 6 left.
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

int pf_disk_ftruncate(int fd, off_t length) { return change_allowed() ? ::ftruncate(fd, length) : -1; }
int pf_disk_fsync(int fd) { return change_allowed() ? ::fsync(fd) : -1; }
int pf_disk_rename(const char *from, const char *to) {
    if (!change_allowed()) return -1;
    // The old name is taken out before the new one is added. A failed rename passes its -1 through
    // both helpers, and neither touches a listing.
    return made(removed(::rename(from, to), from), to);
}
int pf_disk_exchange(const char *a, const char *b) {
    return change_allowed() ? ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) : -1;
}
int pf_disk_unlink(const char *path) { return change_allowed() ? removed(::unlink(path), path) : -1; }
int pf_disk_unlinkat(int dirfd, const char *name, int flags) {
    return change_allowed() ? unknown(::unlinkat(dirfd, name, flags)) : -1;
}
int pf_disk_rmdir(const char *path) { return change_allowed() ? unknown(::rmdir(path)) : -1; }
int pf_disk_mkdir(const char *path, mode_t mode) { return change_allowed() ? made(::mkdir(path, mode), path) : -1; }
int pf_disk_link(const char *from, const char *to) { return change_allowed() ? made(::link(from, to), to) : -1; }
int pf_disk_chmod(const char *path, mode_t mode) { return change_allowed() ? ::chmod(path, mode) : -1; }
int pf_disk_fchmod(int fd, mode_t mode) { return change_allowed() ? ::fchmod(fd, mode) : -1; }
int pf_disk_fchmodat(int dirfd, const char *name, mode_t mode, int flags) {
    return change_allowed() ? ::fchmodat(dirfd, name, mode, flags) : -1;
}
int pf_disk_fchown(int fd, uid_t owner, gid_t group) { return change_allowed() ? ::fchown(fd, owner, group) : -1; }
int pf_disk_futimens(int fd, const struct timespec times[2]) { return change_allowed() ? ::futimens(fd, times) : -1; }
int pf_disk_utimensat(int dirfd, const char *path, const struct timespec times[2], int flags) {
    return change_allowed() ? ::utimensat(dirfd, path, times, flags) : -1;
}
// mkostemp rewrites templ in place, so made reads the final name through the same pointer.
int pf_disk_mkostemp(char *templ, int flags) { return change_allowed() ? made(::mkostemp(templ, flags), templ) : -1; }
char *pf_disk_mkdtemp(char *templ) {
    if (!change_allowed()) return nullptr;
    char *dir = ::mkdtemp(templ);
    // The 0 stands for success, since mkdtemp gives a pointer and not a status.
    if (dir) made(0, dir);
    return dir;
}
std::FILE *pf_disk_tmpfile() { return change_allowed() ? std::tmpfile() : nullptr; }

int pf_disk_lstat(const char *path, struct stat *st) { return ::lstat(path, st); }

int pf_disk_lstatat(int dirfd, const char *name, struct stat *st) {
    return ::fstatat(dirfd, name, st, AT_SYMLINK_NOFOLLOW);
}

bool pf_disk_realpath(const char *path, std::string &out) {
    char real[PATH_MAX];
    if (!::realpath(path, real)) return false;
    out = real;
    return true;
}

void pf_gate_fail_at(unsigned long n, int errno_value, pf_fault_repeat repeat) {
    arm(repeat == pf_fault_repeat::once ? trigger::fail_once : trigger::fail_always, n, errno_value);
}

void pf_gate_kill_at(unsigned long n) { arm(trigger::kill, n, 0); }
void pf_gate_reset() { arm(trigger::none, 0, 0); }
unsigned long pf_gate_changes() { return change_count; }
unsigned long pf_gate_failed() { return failed_count; }
