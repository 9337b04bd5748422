// The single door through which the program changes anything on disk.
//
// Every system call that creates, writes, truncates, flushes, renames,
// deletes or changes the rights of a file or directory is made here and
// nowhere else (scripts/check-layers holds the rest of the program to it),
// and so are the calls that look at a symbolic link rather than through it.
// The wrappers take and return what the system calls do (-1 and errno on a
// failure), so a caller reads as if it called them directly.
//
// Each changing call counts as one change. A test can set, at run time, what
// happens at the N-th change: the process is killed there (as by a power
// cut, to prove that an interruption loses nothing), or the change fails with
// a chosen errno, once or from then on (to prove that a full disk or an I/O
// error is reported and loses nothing, without needing read-only files or a
// small file-size limit). The program itself never sets a trigger and reads
// no setting for it; until a test sets one, every change simply happens.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// ---- The changes (each counts as one) ----

// open(2); counts only when it may create or truncate (O_CREAT, O_TRUNC).
int pf_disk_open(const char *path, int flags, mode_t mode = 0);
// openat(2); counts as pf_disk_open does.
int pf_disk_openat(int dirfd, const char *name, int flags, mode_t mode = 0);
// Writes all n bytes, retrying on EINTR and short writes; false on any error
// (errno tells which). One change, however many write(2) calls it takes.
bool pf_write_all(int fd, const void *data, std::size_t n);
int pf_disk_ftruncate(int fd, off_t length);
int pf_disk_fsync(int fd);
int pf_disk_rename(const char *from, const char *to);
// renameat2(2) with RENAME_EXCHANGE: the two entries trade places in one
// step (both must exist); fails with EINVAL where the file system cannot.
int pf_disk_exchange(const char *a, const char *b);
int pf_disk_unlink(const char *path);
int pf_disk_unlinkat(int dirfd, const char *name, int flags);
int pf_disk_rmdir(const char *path);
// mkdir(2) and link(2).
int pf_disk_mkdir(const char *path, mode_t mode);
int pf_disk_link(const char *from, const char *to);
int pf_disk_chmod(const char *path, mode_t mode);
int pf_disk_fchmod(int fd, mode_t mode);
int pf_disk_fchmodat(int dirfd, const char *name, mode_t mode, int flags);
int pf_disk_fchown(int fd, uid_t owner, gid_t group);
int pf_disk_futimens(int fd, const struct timespec times[2]);
int pf_disk_utimensat(int dirfd, const char *path, const struct timespec times[2], int flags);
// mkostemp(3) and mkdtemp(3): the template's "XXXXXX" is replaced by the name.
int pf_disk_mkostemp(char *templ, int flags);
char *pf_disk_mkdtemp(char *templ);
// tmpfile(3): a read-write stream on a file already removed from its
// directory, or null.
std::FILE *pf_disk_tmpfile();

// ---- Looking at links (no change, never counted or failed) ----

int pf_disk_lstat(const char *path, struct stat *st);
// fstatat(2) with AT_SYMLINK_NOFOLLOW: the entry itself, a link not followed.
int pf_disk_lstatat(int dirfd, const char *name, struct stat *st);
// realpath(3) into a string; false when the path cannot be resolved.
bool pf_disk_realpath(const char *path, std::string &out);

// ---- Test control ----

enum class pf_fault_repeat {
    once,    // only the N-th change fails; the later ones happen
    always,  // the N-th change and every one after it fail
};

// The N-th change from now (1 is the next one) is not made and returns the
// failure errno_value (ENOSPC, EIO, EACCES, EFBIG, ...). Replaces any trigger
// set before and starts the count afresh.
void pf_gate_fail_at(unsigned long n, int errno_value, pf_fault_repeat repeat);
// The process is killed by SIGKILL at the N-th change from now, before it is
// made: no handler runs, nothing is flushed. Starts the count afresh.
void pf_gate_kill_at(unsigned long n);
// No trigger, the count back at 0.
void pf_gate_reset();

// The changes counted since the last trigger or reset.
unsigned long pf_gate_changes();
// How many of them were failed on purpose.
unsigned long pf_gate_failed();
