/*
 * Finds one entry of a directory by name and reads the start of it into memory. The directory is
 * opened once, and the scan, the type check and the open all go through that descriptor, so they
 * keep to the same directory even when its path is renamed meanwhile.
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
    // closedir also closes the descriptor behind the stream, so the scan gets a duplicate and
    // dir_fd stays open for the caller.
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
        if (!best || entry < *best) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

}  // namespace

std::optional<std::string> pf_read_dir_file(const std::string &dir, std::string_view name, std::size_t limit) {
    const int dir_fd = pf_disk_open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return std::nullopt;
    std::optional<std::string> text;
    const std::optional<std::string> entry = entry_named(dir_fd, name);
    struct stat st {};
    if (entry && ::fstatat(dir_fd, entry->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        // O_NOFOLLOW refuses a link that replaced the entry after the check above; O_NONBLOCK
        // keeps the open from waiting on a FIFO.
        const int fd = pf_disk_openat(dir_fd, entry->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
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
            // A read error drops the bytes already gathered. An early end of file just shortens
            // the text, and a limit of 0 gives an empty one.
            if (!failed) {
                bytes.resize(got);
                text = std::move(bytes);
            }
        }
    }
    ::close(dir_fd);
    return text;
}
