// Files named by host paths, for the program's own records beside the BBS
// (the journal): what a file is, making directories and files with a given
// owner and mode, moving, linking and copying. Every change goes through the
// write gate; the calls return false with errno set on a failure.
#pragma once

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
