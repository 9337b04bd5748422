/*
 * Opens, reads, writes and examines files through pf_file, which owns one descriptor and closes
 * it. Functions taking a BBS path first resolve it to a host path and then work on that, several
 * by handing it to a host variant. Opening follows one pattern: open without blocking, look at
 * what the descriptor really is, switch blocking back on, and only then cut the contents.
 * Functions that return an unopened pf_file leave the reason in errno.
 */
#include "platform/file.h"

#include "platform/path.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

pf_file &pf_file::operator=(pf_file &&other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before it is replaced, and the source is set to -1,
        // so no descriptor is closed by two objects.
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

pf_file::~pf_file() {
    if (fd >= 0) ::close(fd);
}

int pf_open_past_leases(const char *host_path, int flags, mode_t mode) {
    // A non-blocking open fails with EWOULDBLOCK while another process
    // holds a lease on the file; the open-file check of another Ambrel
    // process holds one for microseconds (platform/open_check.h).
    for (int tries = 0;; ++tries) {
        const int fd = pf_disk_open(host_path, flags, mode);
        // Up to 201 opens with 200 pauses of 500 microseconds between them, 100 ms in all. Any
        // other error returns at once, and errno is that of the last open.
        if (fd >= 0 || errno != EWOULDBLOCK || tries == 200) return fd;
        ::usleep(500);
    }
}

pf_file pf_open_host(const std::string &host_path, pf_mode mode) {
    int flags = O_CLOEXEC | O_NONBLOCK;  // O_NONBLOCK: a pipe in a file's place must not hang us
    switch (mode) {
    case pf_mode::read_only: flags |= O_RDONLY; break;
    case pf_mode::read_write: flags |= O_RDWR; break;
    case pf_mode::read_write_create: flags |= O_RDWR | O_CREAT; break;
    case pf_mode::write_truncate: flags |= O_WRONLY | O_CREAT; break;
    }
    int fd = pf_open_past_leases(host_path.c_str(), flags, 0666);
    if (fd < 0) return pf_file();
    // Owned from here on, so each early return below closes the descriptor.
    pf_file f(fd);
    struct stat st;
    // Checked on the open descriptor rather than the path, so the answer is about the very file
    // that will be used. Whatever is not a regular file is reported as EISDIR, pipes and devices
    // included.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return pf_file();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Truncate only once we know it is a regular file.
    if (mode == pf_mode::write_truncate && st.st_size != 0 && pf_disk_ftruncate(fd, 0) != 0) return pf_file();
    return f;
}

pf_file pf_open(std::string_view bbs_path, pf_mode mode) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) {
        errno = ENOENT;
        return pf_file();
    }
    return pf_open_host(*host, mode);
}

// read may deliver less than asked, so it is repeated until n bytes are there or the end is
// reached: with n = 100, reads of 60 and 40 give 100, and 60 followed by 0 gives 60. After an
// error the result is -1 even if some bytes have arrived in data.
long pf_read(pf_file &f, void *data, std::size_t n) {
    char *p = static_cast<char *>(data);
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(f.fd, p + got, n - got);
        if (r < 0) {
            // A signal interrupted the read before it got anything; it is simply tried again.
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(got);
}

bool pf_write(pf_file &f, const void *data, std::size_t n) { return pf_write_all(f.fd, data, n); }

bool pf_seek(pf_file &f, std::uint64_t offset) {
    return ::lseek(f.fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

// Asks fstat instead of seeking to the end, so the file position does not move.
std::int64_t pf_length(pf_file &f) {
    struct stat st;
    if (::fstat(f.fd, &st) != 0) return -1;
    return st.st_size;
}

bool pf_truncate(pf_file &f, std::uint64_t length) {
    // The position stays where it was, even if that is now beyond the end; a caller that goes on
    // writing must seek first.
    return pf_disk_ftruncate(f.fd, static_cast<off_t>(length)) == 0;
}

bool pf_close(pf_file &f) {
    if (f.fd < 0) return true;
    int rc = ::close(f.fd);
    // Cleared even when close fails, because the descriptor must not be closed again by the
    // destructor. A second pf_close then returns true.
    f.fd = -1;
    return rc == 0;
}

bool pf_delete(std::string_view bbs_path) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) return false;
    struct stat st;
    // lstat does not follow a link, so a link to a directory passes this test and the link itself
    // is unlinked.
    if (pf_disk_lstat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return pf_disk_unlink(host->c_str()) == 0;
}

// Being a duplicate, it can be closed without closing standard output, and F_DUPFD_CLOEXEC keeps
// it from programs started by exec. If the duplication fails, the pf_file holds -1 and is not
// open.
pf_file pf_open_stdout() { return pf_file(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)); }

int pf_host_directory_error(const std::string &host_path) {
    struct stat st;
    if (::stat(host_path.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::optional<pf_file_id> pf_file_id_of(std::string_view bbs_path) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) return std::nullopt;
    struct stat st;
    if (::stat(host->c_str(), &st) != 0) return std::nullopt;
    return pf_file_id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

namespace {

// What an output file opened on `fd` is, for the caller's refusal.
pf_output_file output_file_of(const std::string &host_path, const struct stat &st) {
    pf_output_file what;
    what.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    what.regular = S_ISREG(st.st_mode);
    what.links = static_cast<std::uint64_t>(st.st_nlink);
    std::string real;
    struct stat dir;
    // The links are resolved first, so directory is where the file really stands and not where a
    // link to it stands. If that fails, directory keeps its zeros.
    if (pf_disk_realpath(host_path.c_str(), real)) {
        const std::string parent = pf_parent_dir(real);
        if (::stat(parent.c_str(), &dir) == 0)
            what.directory = {static_cast<std::uint64_t>(dir.st_dev), static_cast<std::uint64_t>(dir.st_ino)};
    }
    return what;
}

}  // namespace

pf_file pf_open_output_host(const std::string &host_path, const std::function<bool(const pf_output_file &)> &refused) {
    // O_NONBLOCK: a FIFO without a reader fails (ENXIO) instead of hanging.
    // An existing file is opened without creating anything, so that a
    // refusal leaves the disk as it was; a missing one is created
    // exclusively, so that it is new and cannot be any file of the BBS. A
    // file that appears between the two is opened again as an existing one.
    for (int tries = 0; tries < 8; ++tries) {
        int fd = pf_disk_open(host_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = pf_disk_open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
            // Something took the name between the two opens; the next round opens it as an
            // existing file, and so asks `refused` about it.
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) return pf_file();
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return pf_file(fd);
        }
        if (fd < 0) return pf_file();
        pf_file f(fd);
        struct stat st;
        if (::fstat(fd, &st) != 0) return pf_file();
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return pf_file();
        }
        // An empty `refused` accepts any file. The question comes before the cut, so a refused
        // file keeps its contents.
        if (refused && refused(output_file_of(host_path, st))) {
            errno = EEXIST;
            return pf_file();
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Only a regular file has a length to cut; ftruncate would fail on a pipe or a device.
        if (S_ISREG(st.st_mode) && st.st_size != 0 && pf_disk_ftruncate(fd, 0) != 0) return pf_file();
        return f;
    }
    // A link that leads nowhere: an exclusive create refuses to follow it.
    errno = EEXIST;
    return pf_file();
}

std::optional<pf_output_file> pf_existing_output_host(const std::string &host_path) {
    struct stat st;
    // Only looks, without opening, so a pipe cannot block it and nothing is created.
    if (::stat(host_path.c_str(), &st) != 0) return std::nullopt;
    return output_file_of(host_path, st);
}

pf_file pf_open_output(std::string_view bbs_path, const std::function<bool(const pf_output_file &)> &refused) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) {
        errno = ENOENT;
        return pf_file();
    }
    return pf_open_output_host(*host, refused);
}

bool pf_is_regular_file(std::string_view bbs_path) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) return false;
    struct stat st;
    return ::stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pf_may_write(std::string_view bbs_path) {
    auto host = pf_resolve_path(bbs_path);
    // AT_EACCESS asks for the effective user and group, the ones an open would go by; plain access
    // would use the real ones.
    return host && pf_is_regular_file(bbs_path) && ::faccessat(AT_FDCWD, host->c_str(), W_OK, AT_EACCESS) == 0;
}

bool pf_can_create_beside(std::string_view bbs_path) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) return false;
    // The file itself need not exist, only its directory. Creating an entry takes both write and
    // search permission there, hence W_OK with X_OK.
    const std::string dir = pf_parent_dir(*host);
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool pf_same_file(std::string_view bbs_a, std::string_view bbs_b) {
    auto a = pf_resolve_path(bbs_a), b = pf_resolve_path(bbs_b);
    // Names that do not resolve or have no file are never the same, not even a missing name
    // compared with itself.
    if (!a || !b) return false;
    struct stat sa, sb;
    return ::stat(a->c_str(), &sa) == 0 && ::stat(b->c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::optional<std::uint32_t> pf_modified_seconds(std::string_view bbs_path) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) return std::nullopt;
    struct stat st;
    if (::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // The cast keeps the low 32 bits: 4294967301 seconds becomes 5.
    return static_cast<std::uint32_t>(st.st_mtim.tv_sec);
}
