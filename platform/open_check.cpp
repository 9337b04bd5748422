#include "platform/open_check.h"

#include "platform/file.h"
#include "platform/path.h"
#include "platform/write_gate.h"

#include <csignal>
#include <cstdlib>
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

// Scans /proc once: the first process (not this one) with a descriptor on
// one of the targets. `self_has` tells whether this process has one.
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
        const std::string fd_dir = std::string("/proc/") + e->d_name + "/fd";
        DIR *fds = ::opendir(fd_dir.c_str());
        if (!fds) continue;  // another user's process, or gone
        const int dfd = ::dirfd(fds);
        while (const struct dirent *f = ::readdir(fds)) {
            if (!numeric(f->d_name)) continue;
            struct stat st;
            if (::fstatat(dfd, f->d_name, &st, 0) != 0) continue;
            for (const target &t : targets) {
                if (st.st_dev != t.dev || st.st_ino != t.ino) continue;
                if (pid == self) {
                    if (self_has) *self_has = true;
                    continue;
                }
                found = pf_file_user{t.bbs_path, {pid, pf_process_name(pid)}};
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

// An open by another process while the lease is held (for microseconds)
// would send this process SIGIO, whose default ends it: SIGIO is ignored
// unless something has taken it.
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

// The kernel's answer for a file this user owns.
lease_answer ask_lease(int fd, const struct stat &st) {
    if (proc_only || (st.st_uid != ::geteuid() && ::geteuid() != 0)) return lease_answer::not_asked;
    ignore_lease_breaks();
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return lease_answer::free;
    }
    return errno == EAGAIN ? lease_answer::in_use : lease_answer::not_asked;
}

// An fcntl lock or flock another process holds on the open file.
std::optional<pf_holder> lock_on(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
        return pf_holder{fl.l_pid, fl.l_pid > 0 ? pf_process_name(fl.l_pid) : std::string()};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return pf_holder{};
    ::flock(fd, LOCK_UN);
    return std::nullopt;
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
        if (auto h = lock_on(d.fd)) return pf_file_user{p, *h};
        switch (ask_lease(d.fd, st)) {
        case lease_answer::free:
            break;
        case lease_answer::in_use: {
            // Who: the scan names a visible process; the kernel's no with
            // only this process seen is this process's own descriptor.
            bool self_has = false;
            const std::vector<target> one{{p, st.st_dev, st.st_ino}};
            if (auto user = scan_proc(one, &self_has)) return user;
            if (!self_has) return pf_file_user{p, {}};
            break;
        }
        case lease_answer::not_asked:
            to_scan.push_back({p, st.st_dev, st.st_ino});
            break;
        }
    }
    return scan_proc(to_scan, nullptr);
}

void pf_open_check_proc_only(bool on) { proc_only = on; }
