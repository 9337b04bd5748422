#include "platform/open_check.h"

#include "platform/file.h"
#include "platform/path.h"
#include "platform/write_gate.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool proc_only = false;

struct target {
    std::string bbs_path;
    dev_t dev;
    ino_t ino;
};

struct descriptor {
    int fd = -1;
    explicit descriptor(int d) : fd(d) {}
    ~descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool numeric(const char *s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// Whether a descriptor of a process (its /proc/PID directory open as
// `pid_dir`) was opened for writing, from its fdinfo. One that cannot be
// read counts as a writer: better a wait than a lost change.
bool opened_for_writing(int pid_dir, const char *fd_name) {
    const std::string path = std::string("fdinfo/") + fd_name;
    const int fd = pf_disk_openat(pid_dir, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char buf[512];
    const ssize_t got = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (got <= 0) return true;
    buf[got] = '\0';
    const char *flags = std::strstr(buf, "flags:");
    if (!flags) return true;
    const unsigned long bits = std::strtoul(flags + 6, nullptr, 8);
    return (bits & O_ACCMODE) != O_RDONLY;
}

// Scans /proc once: the first process (not this one) with a descriptor
// opened for writing on one of the targets. `self_has` tells whether this
// process has one.
std::optional<pf_file_user> scan_proc(const std::vector<target> &targets, bool *self_has) {
    if (self_has) *self_has = false;
    if (targets.empty()) return std::nullopt;
    const int self = static_cast<int>(::getpid());
    DIR *proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<pf_file_user> found;
    while (!found) {
        const struct dirent *e = ::readdir(proc);
        if (!e) break;
        if (!numeric(e->d_name)) continue;
        const int pid = std::atoi(e->d_name);
        const std::string pid_path = std::string("/proc/") + e->d_name;
        const int pid_dir = pf_disk_open(pid_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pid_dir < 0) continue;
        descriptor pid_dir_closer(pid_dir);
        const int fd_dir = pf_disk_openat(pid_dir, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *fds = fd_dir < 0 ? nullptr : ::fdopendir(fd_dir);
        if (!fds) {  // another user's process, or gone
            if (fd_dir >= 0) ::close(fd_dir);
            continue;
        }
        const int dfd = ::dirfd(fds);
        while (const struct dirent *f = ::readdir(fds)) {
            if (!numeric(f->d_name)) continue;
            struct stat st;
            if (::fstatat(dfd, f->d_name, &st, 0) != 0) continue;
            for (const target &t : targets) {
                if (st.st_dev != t.dev || st.st_ino != t.ino) continue;
                if (!opened_for_writing(pid_dir, f->d_name)) continue;
                if (pid == self) {
                    if (self_has) *self_has = true;
                    continue;
                }
                found = pf_file_user{t.bbs_path, pf_process_holder(pid)};
                break;
            }
            if (found) break;
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

enum class lease_answer { free, in_use, not_asked };

// An open for writing by another process while a read lease is held breaks
// it with SIGIO, whose default ends the process: SIGIO is ignored unless
// something has taken it.
void ignore_lease_breaks() {
    static bool done = false;
    if (done) return;
    done = true;
    struct sigaction now {};
    if (::sigaction(SIGIO, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGIO, &ignore, nullptr);
    }
}

bool may_lease(const struct stat &st) { return !proc_only && (st.st_uid == ::geteuid() || ::geteuid() == 0); }

// Takes a read lease on a read-only descriptor of a file this user owns:
// free (the lease held), in_use (a descriptor somewhere has it open for
// writing), or not_asked (not this user's file, or no leases there).
lease_answer take_lease(int fd, const struct stat &st) {
    if (!may_lease(st)) return lease_answer::not_asked;
    ignore_lease_breaks();
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return lease_answer::free;
    return errno == EAGAIN ? lease_answer::in_use : lease_answer::not_asked;
}

// The kernel's answer for a file this user owns, the lease given back at once.
lease_answer ask_lease(int fd, const struct stat &st) {
    const lease_answer a = take_lease(fd, st);
    if (a == lease_answer::free) ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return a;
}

// An fcntl lock held for writing by another process on the open file (a
// read lock does not conflict with the read lock asked about).
std::optional<pf_holder> write_lock_on(int fd) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK) return pf_process_holder(fl.l_pid);
    return std::nullopt;
}

// Who has the file open for writing when the kernel says someone does: the
// scan names a visible process; nothing when only this process was seen.
std::optional<pf_file_user> writer_of(const std::string &bbs_path, const struct stat &st) {
    bool self_has = false;
    const std::vector<target> one{{bbs_path, st.st_dev, st.st_ino}};
    if (auto user = scan_proc(one, &self_has)) return user;
    if (!self_has) return pf_file_user{bbs_path, {}};
    return std::nullopt;
}

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool same_content(const struct stat &a, const struct stat &b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

std::optional<pf_file_user> pf_file_in_use(const std::vector<std::string> &bbs_paths) {
    if (!pf_lock_checks_on()) return std::nullopt;
    std::vector<target> to_scan;
    for (const std::string &p : bbs_paths) {
        const auto host = pf_resolve_path(p);
        if (!host) continue;
        descriptor d(pf_open_past_leases(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st;
        if (d.fd < 0 || ::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (auto h = write_lock_on(d.fd)) return pf_file_user{p, *h};
        switch (ask_lease(d.fd, st)) {
        case lease_answer::free:
            break;
        case lease_answer::in_use:
            if (auto user = writer_of(p, st)) return user;
            break;
        case lease_answer::not_asked:
            to_scan.push_back({p, st.st_dev, st.st_ino});
            break;
        }
    }
    return scan_proc(to_scan, nullptr);
}

pf_write_watch::start pf_write_watch::begin(std::string_view bbs_path) {
    end();
    user = {};
    bbs_path_ = std::string(bbs_path);
    started_ = true;
    something_there_ = false;
    const auto host = pf_resolve_path(bbs_path);
    host_ = host.value_or(std::string());
    if (!host) return start::missing;
    file_ = pf_file(pf_open_past_leases(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file_ || ::fstat(file_.fd, &at_begin_) != 0 || !S_ISREG(at_begin_.st_mode)) {
        pf_close(file_);
        // What stands there instead (a directory, a device), if anything.
        something_there_ = pf_disk_lstat(host->c_str(), &at_begin_) == 0;
        return start::missing;
    }
    if (!pf_lock_checks_on()) return start::watching;
    auto in_use = [this](pf_file_user u) {
        user = std::move(u);
        end();
        return start::in_use;
    };
    if (auto h = write_lock_on(file_.fd)) return in_use({bbs_path_, *h});
    switch (take_lease(file_.fd, at_begin_)) {
    case lease_answer::free:
        lease_ = true;
        return start::watching;
    case lease_answer::in_use:
        if (auto u = writer_of(bbs_path_, at_begin_)) return in_use(*u);
        break;  // only this process: watched as below
    case lease_answer::not_asked:
        break;
    }
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(file_.fd, F_OFD_SETLK, &fl) != 0) {
        if (auto h = write_lock_on(file_.fd)) return in_use({bbs_path_, *h});
        return in_use({bbs_path_, {}});
    }
    locked_ = true;
    const std::vector<target> one{{bbs_path_, at_begin_.st_dev, at_begin_.st_ino}};
    if (auto u = scan_proc(one, nullptr)) return in_use(*u);
    return start::watching;
}

bool pf_write_watch::intact() {
    if (!started_ || !pf_lock_checks_on()) return true;
    struct stat now;
    if (!file_) {  // no file was there: none may have come since
        user = {bbs_path_, {}};
        if (host_.empty()) return true;
        const bool there = pf_disk_lstat(host_.c_str(), &now) == 0;
        return there == something_there_ && (!there || same_file(now, at_begin_));
    }
    user = {bbs_path_, {}};
    // The path still names the file read, and it was not changed.
    if (::stat(host_.c_str(), &now) != 0 || !same_file(now, at_begin_)) return false;
    if (::fstat(file_.fd, &now) != 0 || !same_content(now, at_begin_)) return false;
    if (lease_) return ::fcntl(file_.fd, F_GETLEASE) == F_RDLCK;  // a writer's open breaks it
    if (auto h = write_lock_on(file_.fd)) {
        user.holder = *h;
        return false;
    }
    const std::vector<target> one{{bbs_path_, at_begin_.st_dev, at_begin_.st_ino}};
    if (auto u = scan_proc(one, nullptr)) {
        user = *u;
        return false;
    }
    user = {};
    return true;
}

void pf_write_watch::end() {
    if (file_) {
        if (lease_) ::fcntl(file_.fd, F_SETLEASE, F_UNLCK);
        pf_close(file_);  // drops the lock with the descriptor
    }
    lease_ = locked_ = false;
}

void pf_open_check_proc_only(bool on) { proc_only = on; }
