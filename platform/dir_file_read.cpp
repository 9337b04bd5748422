/*
 * Finds one file in a directory by a name compared without regard to case and returns the start of
 * its contents. One descriptor of the directory is held throughout: the listing, the stat and the
 * open all work relative to it, so they concern the same directory even if its path is renamed
 * meanwhile. The opened file must pass new_in before its first byte is read. Failures end as
 * nothing, with no reason given.
 */
#include "platform/dir_file_read.h"

#include "platform/path.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The smallest entry name of dir equal to name without regard to case.
std::optional<std::string> entry_named(int dir_fd, std::string_view name) {
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's dir_fd stays usable.
    const int list_fd = ::dup(dir_fd);
    if (list_fd < 0) return std::nullopt;
    DIR *d = ::fdopendir(list_fd);
    if (!d) {
        ::close(list_fd);
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (struct dirent *e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (!pf_same_ignoring_case(entry, name)) continue;
        // readdir promises no order, so the byte-wise smallest match is kept: of "readme.txt" and
        // "README.TXT" the latter wins, as 'R' sorts before 'r'.
        if (!best || entry < *best) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

// When a file or directory was made, where the file system keeps it.
std::optional<statx_timestamp> birth_of(int fd) {
    struct statx sx {};
    // With AT_EMPTY_PATH the empty path means fd itself; stx_mask tells whether the file system
    // filled in the birth time.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return std::nullopt;
    return sx.stx_btime;
}

bool before(const statx_timestamp &a, const statx_timestamp &b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether the open file is the child's own new file in the directory: its
// only name is there, and it was not made before the directory.
bool new_in(int dir_fd, int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
    const auto file_birth = birth_of(fd), dir_birth = birth_of(dir_fd);
    // A birth time missing on either side does not count against the file, and equal times pass
    // too.
    return !file_birth || !dir_birth || !before(*file_birth, *dir_birth);
}

}  // namespace

std::optional<std::string> pf_read_dir_file(const std::string &dir, std::string_view name, std::size_t limit) {
    const int dir_fd = pf_disk_open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return std::nullopt;
    std::optional<std::string> text;
    const std::optional<std::string> entry = entry_named(dir_fd, name);
    struct stat st {};
    if (entry && ::fstatat(dir_fd, entry->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        // O_NOFOLLOW and O_NONBLOCK cover an entry replaced since the stat: a link fails to open
        // and a pipe does not hang.
        const int fd = pf_disk_openat(dir_fd, entry->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 && !new_in(dir_fd, fd)) {
            ::close(fd);
        } else if (fd >= 0) {
            std::string bytes(limit, '\0');
            std::size_t got = 0;
            bool failed = false;
            while (got < limit) {
                const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) failed = true;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            ::close(fd);
            // A read error drops the bytes already read, while an empty file or a limit of 0 gives
            // an empty string, not nothing.
            if (!failed) {
                bytes.resize(got);
                text = std::move(bytes);
            }
        }
    }
    ::close(dir_fd);
    return text;
}
