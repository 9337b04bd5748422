// Files named by host paths, for the program's own records beside the BBS
// (the journal): what a file is, making directories and files with a given
// owner and mode, moving, linking and copying. Every change goes through the
// write gate; the calls return false with errno set on a failure.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct pf_host_info {
    bool exists = false;
    bool link = false;  // a symbolic link (only when not followed)
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    unsigned mode = 0;  // permission bits
    unsigned uid = 0, gid = 0;
    unsigned links = 0;  // hard links to it
    std::uint64_t device = 0, inode = 0;
};

// What stands at a host path: through a final symbolic link when `follow`.
pf_host_info pf_host_stat(const std::string &path, bool follow);

// The owner a new directory or file of the program's records takes.
struct pf_host_owner {
    unsigned mode = 0600;
    unsigned uid = 0, gid = 0;
    bool known = false;  // false: keep the process's owner
};

// Creates a directory (errno EEXIST when something stands there) and gives
// it the owner and mode.
bool pf_host_mkdir(const std::string &path, const pf_host_owner &owner);
// Gives an existing directory the owner and mode (the owner only where the
// process may give a file away).
void pf_host_give(const std::string &path, const pf_host_owner &owner);
// Creates a new file exclusively with n bytes, the owner and mode, and
// flushes it to disk. A failure leaves no file.
bool pf_host_write_new(const std::string &path, const void *data, std::size_t n, const pf_host_owner &owner);
// Flushes a directory's entries to disk.
void pf_host_sync_dir(const std::string &path);
bool pf_host_rename(const std::string &from, const std::string &to);
bool pf_host_unlink(const std::string &path);
// Removes a directory when it is empty.
bool pf_host_rmdir_if_empty(const std::string &path);
// Puts the file `from` at `to`, where nothing may stand: a hard link, or
// where none can be made (another file system, links not allowed) a flushed
// copy with the same permission bits (and owner, where allowed).
bool pf_host_link_or_copy(const std::string &from, const std::string &to);

// Opens a file for reading as it stands at `path`: never through a symbolic
// link, never a pipe, device or directory (not open, errno ELOOP or EISDIR).
// `info` gets what the open file is.
pf_file pf_host_open_no_follow(const std::string &path, pf_host_info &info);
// Copies what `in` holds from its start into a new file at `to`, where
// nothing may stand (never through a link standing there), with the
// permission bits of `in` (and its owner, where allowed), flushed: written
// whole under a hidden name beside it first. A failure leaves no file.
bool pf_host_copy_new(pf_file &in, const std::string &to);

// Gives the file at `path` (a link there itself) a modification time.
bool pf_host_set_mtime(const std::string &path, std::int64_t mtime_ns);

// A record written line by line: created exclusively with the owner and
// mode; each append reaches the disk before it returns.
pf_file pf_host_create_log(const std::string &path, const pf_host_owner &owner);
bool pf_host_append(pf_file &log, const void *data, std::size_t n);
