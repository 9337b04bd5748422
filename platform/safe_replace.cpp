#include "platform/safe_replace.h"

#include "platform/path.h"
#include "platform/temp_files.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The file that a write to the path reaches: the path itself, or the end of
// the chain of links standing in its place.
std::string write_target(const std::string &host_path) {
    struct stat st;
    std::string real;
    if (pf_disk_lstat(host_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && pf_disk_realpath(host_path.c_str(), real))
        return real;
    return host_path;
}

mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void sync_directory(const std::string &dir) {
    int fd = pf_disk_open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    pf_disk_fsync(fd);  // some file systems refuse it; the rename itself has happened
    ::close(fd);
}

std::optional<pf_unique_file> create_in(const std::string &dir, std::string_view stem) {
    std::string templ(dir.empty() ? std::string_view(".") : std::string_view(dir));
    if (templ.back() != '/') templ += '/';
    templ += stem;
    templ += "XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    int fd = pf_temp_make(name.data());
    if (fd < 0) return std::nullopt;
    return pf_unique_file{pf_file(fd), std::string(name.data())};
}

// Gives a new file the owner, group and mode of `like`. The owner and group
// first (a change of owner may clear the set-id bits), then the mode. Only a
// privileged process may give a file away; any other may still set a group
// it belongs to, so the group is set alone when both cannot be. Only the
// mode is a must: the file's rights never end up wider than meant.
bool take_ownership(int fd, const struct stat &like) {
    if (pf_disk_fchown(fd, like.st_uid, like.st_gid) != 0) pf_disk_fchown(fd, static_cast<uid_t>(-1), like.st_gid);
    return pf_disk_fchmod(fd, like.st_mode & 07777) == 0;
}

bool replace_host(const std::string &host_path, const void *data, std::size_t n, const std::string &like) {
    pf_replacement r;
    return r.begin_host(host_path, like) && r.write(data, n) && r.commit();
}

std::string host_or_empty(std::string_view bbs_path) {
    if (bbs_path.empty()) return {};
    return pf_resolve_path(bbs_path).value_or(std::string());
}

}  // namespace

bool pf_replace_file(std::string_view bbs_path, const void *data, std::size_t n, std::string_view like) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) {
        errno = ENOENT;
        return false;
    }
    return replace_host(*host, data, n, host_or_empty(like));
}

std::optional<pf_unique_file> pf_create_unique_file(std::string_view bbs_dir, std::string_view stem) {
    if (stem.find('/') != std::string_view::npos || stem.find('\\') != std::string_view::npos) return std::nullopt;
    auto host = pf_resolve_path(bbs_dir);
    if (!host) return std::nullopt;
    struct stat st;
    if (::stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return create_in(*host, stem);
}

bool pf_remove_host_file(const std::string &host_path) {
    const bool removed = pf_disk_unlink(host_path.c_str()) == 0;
    pf_temp_untrack(host_path);
    return removed;
}

pf_replacement::~pf_replacement() { abandon(); }

bool pf_replacement::begin(std::string_view bbs_path, std::string_view like) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) {
        abandon();
        errno = ENOENT;
        return false;
    }
    return begin_host(*host, host_or_empty(like));
}

bool pf_replacement::begin_entry(std::string_view bbs_path, std::string_view like) {
    auto host = pf_resolve_path(bbs_path);
    if (!host) {
        abandon();
        errno = ENOENT;
        return false;
    }
    return start(*host, false, host_or_empty(like), true);
}

bool pf_replacement::begin_entry_host(const std::string &host_path) { return start(host_path, false, {}, true); }

bool pf_replacement::begin_host(const std::string &host_path, const std::string &like) {
    return start(host_path, true, like, false);
}

bool pf_replacement::start(const std::string &host_path, bool through_link, const std::string &like, bool take_like) {
    abandon();
    target_ = through_link ? write_target(host_path) : host_path;
    // What stands at the target now: the file a link leads to, or (for a new
    // entry) the entry itself, a link not followed.
    struct stat old;
    bool exists = (through_link ? ::stat(target_.c_str(), &old) : pf_disk_lstat(target_.c_str(), &old)) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && through_link && !S_ISREG(old.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!exists && errno != ENOENT) return false;
    // The owner, group and mode the new content takes: the old file's when
    // it is kept in place, else those of the sibling named.
    struct stat sibling;
    const bool use_old = exists && !take_like && S_ISREG(old.st_mode);
    const bool use_like = !use_old && !like.empty() && ::stat(like.c_str(), &sibling) == 0 && S_ISREG(sibling.st_mode);
    dir_ = pf_parent_dir(target_);
    const std::string name = target_.substr(target_.rfind('/') + 1);  // all of it without a separator
    temp_ = create_in(dir_, "." + name + ".");
    if (!temp_) return false;
    if (use_old || use_like)
        ok_ = take_ownership(temp_->file.fd, use_old ? old : sibling);
    else
        ok_ = pf_disk_fchmod(temp_->file.fd, new_file_mode()) == 0;
    if (!ok_) {
        int err = errno;
        abandon();
        errno = err;
    }
    return ok_;
}

bool pf_replacement::write(const void *data, std::size_t n) {
    if (!temp_ || !ok_) return false;
    ok_ = pf_write(temp_->file, data, n);
    return ok_;
}

std::int64_t pf_replacement::length() { return temp_ && ok_ ? pf_length(temp_->file) : -1; }

bool pf_replacement::commit() {
    if (!temp_ || !ok_) {
        abandon();
        return false;
    }
    bool ok = pf_disk_fsync(temp_->file.fd) == 0;
    ok = pf_close(temp_->file) && ok;
    if (ok) {
        ok = pf_disk_rename(temp_->host_path.c_str(), target_.c_str()) == 0;
        if (ok) pf_temp_untrack(temp_->host_path);
    }
    if (!ok) {
        int err = errno;
        abandon();
        errno = err;
        return false;
    }
    temp_.reset();
    ok_ = false;
    sync_directory(dir_);
    return true;
}

void pf_replacement::abandon() {
    if (temp_) {
        pf_close(temp_->file);
        pf_remove_host_file(temp_->host_path);
        temp_.reset();
    }
    ok_ = false;
}
