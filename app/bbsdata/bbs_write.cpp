/*
 * Reads open files in blocks and replaces files through a temporary one. begin resolves the path
 * and creates the temporary, write appends to it, and commit renames it over the target. fd_ and
 * temp_ record what is still to be closed and unlinked, so abandon can run at any point, even
 * twice. A failed write clears ok_, after which commit only cleans up.
 */
#include "app/bbsdata/bbs_write.h"

#include "platform/path.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::size_t block_size = 1 << 20;

// "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b" gives "." and "b".
void split_host_path(const std::string &host, std::string &dir, std::string &base) {
    std::size_t cut = host.find_last_of('/');
    if (cut == std::string::npos) {
        dir.assign(1, '.');
        base = host;
    } else {
        dir = host.substr(0, cut == 0 ? 1 : cut);
        base = host.substr(cut + 1);
    }
}

bool sync_directory(const std::string &dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // EINVAL counts as success because some file systems cannot sync a directory.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}
}  // namespace

bool read_whole_file(pf_file &f, std::vector<unsigned char> &out) {
    out.clear();
    if (!pf_seek(f, 0)) return false;
    std::int64_t length = pf_length(f);
    if (length > 0) out.reserve(static_cast<std::size_t>(length));
    for (;;) {
        std::size_t at = out.size();
        out.resize(at + block_size);
        long got = pf_read(f, out.data() + at, block_size);
        if (got < 0) {
            out.clear();
            return false;
        }
        out.resize(at + static_cast<std::size_t>(got));
        // A short block ends the file: 2.5 MiB takes reads of 1, 1 and 0.5 MiB, while exactly 1
        // MiB needs a second read that returns 0.
        if (static_cast<std::size_t>(got) < block_size) return true;
    }
}

file_replacer::~file_replacer() { abandon(); }

bool file_replacer::begin(std::string_view bbs_path) {
    abandon();
    auto host = pf_resolve_path(bbs_path);
    if (!host) return false;
    target_ = *host;
    std::string base;
    split_host_path(target_, dir_, base);
    struct stat st;
    mode_t mode = 0666;
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is put back at once; a mask of 022 gives
        // mode 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Kept in the target's directory because rename cannot cross file systems. mkostemp overwrites
    // the X's in place, leaving the real name in temp_.
    temp_ = dir_ + "/." + base + ".XXXXXX";
    pf_change_point();
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    ok_ = ::fchmod(fd_, mode) == 0;
    written_ = 0;
    if (!ok_) abandon();
    return ok_;
}

bool file_replacer::write(const void *data, std::size_t n) {
    if (fd_ < 0 || !ok_) return false;
    if (n == 0) return true;
    if (!pf_write_all(fd_, data, n)) {
        ok_ = false;
        return false;
    }
    written_ += n;
    return true;
}

std::int64_t file_replacer::length_on_disk() {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool file_replacer::commit() {
    if (fd_ < 0 || !ok_) {
        abandon();
        return false;
    }
    bool ok = ::fsync(fd_) == 0;
    ok = (::close(fd_) == 0) && ok;
    // Cleared even when close failed, so abandon does not close the descriptor again.
    fd_ = -1;
    if (ok) {
        pf_change_point();
        ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
    }
    if (!ok) {
        abandon();
        return false;
    }
    temp_.clear();
    sync_directory(dir_);
    return true;
}

void file_replacer::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    ok_ = false;
}

bool replace_file_bytes(std::string_view bbs_path, const unsigned char *data, std::size_t n) {
    file_replacer r;
    return r.begin(bbs_path) && r.write(data, n) && r.commit();
}
