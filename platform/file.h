// The file layer: open, read, write, seek, length, truncate, close and
// delete, on paths in BBS form (resolved by pf_resolve_path). Only regular
// files can be opened, as on DOS: a directory, device or pipe in a file's
// place does not open. Every change goes through the write gate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

enum class pf_mode {
    read_only,         // the file must exist
    read_write,        // the file must exist; nothing is truncated
    read_write_create, // created empty when missing; nothing is truncated
    write_truncate,    // created when missing, else cut to length 0
};

// An open file. Move-only; closes itself when it goes out of scope.
struct pf_file {
    int fd = -1;

    pf_file() = default;
    explicit pf_file(int descriptor) : fd(descriptor) {}
    pf_file(pf_file &&other) noexcept : fd(other.fd) { other.fd = -1; }
    pf_file &operator=(pf_file &&other) noexcept;
    pf_file(const pf_file &) = delete;
    pf_file &operator=(const pf_file &) = delete;
    ~pf_file();

    bool is_open() const { return fd >= 0; }
    explicit operator bool() const { return is_open(); }
};

// Opens the file a BBS path names. Not open (check is_open) on failure.
pf_file pf_open(std::string_view bbs_path, pf_mode mode);

// open(2) through the gate, with O_NONBLOCK in `flags` taken past a lease
// another process holds on the file for a moment: retried for up to about
// 100 ms while the open fails with EWOULDBLOCK.
int pf_open_past_leases(const char *host_path, int flags, mode_t mode = 0);

// Opens a host path as it is, without resolving it (tools, tests).
pf_file pf_open_host(const std::string &host_path, pf_mode mode);

// A second descriptor of standard output, for writing to it as to a file.
pf_file pf_open_stdout();

// 0 when a host path names a directory, else the reason (errno; ENOTDIR for
// something else than a directory).
int pf_host_directory_error(const std::string &host_path);

// Reads up to n bytes, fewer only at the end of the file. Returns the number
// read, or -1 on an error.
long pf_read(pf_file &f, void *data, std::size_t n);

// Writes all n bytes at the current position. False on any error.
bool pf_write(pf_file &f, const void *data, std::size_t n);

// Moves the position to an offset from the start.
bool pf_seek(pf_file &f, std::uint64_t offset);

// The file's length in bytes, or -1 on an error.
std::int64_t pf_length(pf_file &f);

// Cuts (or extends) the file to a length.
bool pf_truncate(pf_file &f, std::uint64_t length);

// Closes the file; false when the close reported an error (a late write
// failure on some file systems).
bool pf_close(pf_file &f);

// Deletes the regular file a BBS path names. A link in its place is
// removed itself; what it points to is never touched.
bool pf_delete(std::string_view bbs_path);

// True when a BBS path names a regular file (what "can be opened read-only"
// means on DOS, where every file can be read).
bool pf_is_regular_file(std::string_view bbs_path);

// True when this process's rights let it open the regular file a BBS path
// names for writing (asked of the rights, without opening it: an open for
// writing would break a read lease this process holds on it).
bool pf_may_write(std::string_view bbs_path);

// True when the directory the file of a BBS path goes in is there and this
// process may create files in it (it is asked only after a file could not
// be created there, to tell which of the two was the cause).
bool pf_can_create_beside(std::string_view bbs_path);

// What tells two names of one file apart from two files: its device and
// inode.
struct pf_file_id {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const pf_file_id &) const = default;
};

// The identity of the file a BBS path names, links followed; nothing when
// there is none.
std::optional<pf_file_id> pf_file_id_of(std::string_view bbs_path);

// What an output file turned out to be when it was opened: its identity,
// whether it is a regular file, how many names it has, and the identity of
// the directory that holds it (links followed), so that a caller can tell
// cheaply where else it may stand.
struct pf_output_file {
    pf_file_id id;
    bool regular = false;
    std::uint64_t links = 0;
    pf_file_id directory;
};

// Opens a list or report file for writing. An existing file is opened as
// it is, links followed: a device, pipe or socket (/dev/stdout, /dev/full, a
// FIFO with a reader) is written as it is, a directory is refused (EISDIR),
// and `refused` is asked with what was opened before anything is cut: true
// closes it again untouched (errno EEXIST); else a regular file is cut to
// length 0. A missing file is created exclusively (never asked about: a new
// file is nobody's); a refusal or failure creates nothing.
pf_file pf_open_output(std::string_view bbs_path, const std::function<bool(const pf_output_file &)> &refused);
// The same for a host path taken as it is.
pf_file pf_open_output_host(const std::string &host_path, const std::function<bool(const pf_output_file &)> &refused);
// What the file at a host path is, links followed, as pf_open_output_host
// would find it; nothing when there is none.
std::optional<pf_output_file> pf_existing_output_host(const std::string &host_path);

// True when two BBS paths name one and the same file on disk (the same
// device and inode: through a link, another case, or the same directory
// named twice).
bool pf_same_file(std::string_view bbs_a, std::string_view bbs_b);

// The modification time of the regular file a BBS path names, in seconds
// since 1970 cut to 32 bits as the records hold times; nothing when it is
// not there.
std::optional<std::uint32_t> pf_modified_seconds(std::string_view bbs_path);
