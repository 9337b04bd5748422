#include "platform/bbs_lock.h"

#include "platform/path.h"
#include "platform/write_gate.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <utility>

int pf_lock_wait_ms = 3000;

namespace {

bool checks_on = true;

// The directory of each lock, opened once for the life of the process, and
// how often this process holds it, and how often exclusively: an flock
// belongs to the open directory, so nested holds share one descriptor.
struct directory_lock {
    int fd = -1;
    int all = 0;
    int exclusive = 0;
};
std::map<std::string, directory_lock> &directories() {
    static std::map<std::string, directory_lock> d;
    return d;
}

// The directory a host path is in, as its real path ("" when it cannot be
// resolved: it is not there).
std::string directory_of(const std::string &host_path) {
    const std::string dir = pf_parent_dir(host_path);
    std::string real;
    return pf_disk_realpath(dir.c_str(), real) ? real : std::string();
}

// The bits of a new lock file: read and write for each class of account
// that may write the directory, nothing for the others, so that an account
// that cannot change the BBS cannot open it to lock it either.
mode_t lock_file_mode(mode_t dir_mode) { return (dir_mode & 0222) | ((dir_mode & 0222) << 1); }

// The directory's lock file, opened for writing: with `make`, created when
// missing (by an account that may write the directory, taking its group);
// -1 when this account cannot open it so, or it is not there to be opened.
int open_lock_file(const std::string &dir, bool make) {
    const std::string path = pf_join_path(dir, pf_lock_file_name);
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = pf_disk_open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT && make) {
        struct stat d;
        if (::stat(dir.c_str(), &d) != 0) return -1;
        fd = pf_disk_open(path.c_str(), flags | O_CREAT | O_EXCL, lock_file_mode(d.st_mode));
        if (fd >= 0) {
            // The umask does not narrow it, and the directory's group may
            // use it where this account's own group is another.
            pf_disk_fchown(fd, static_cast<uid_t>(-1), d.st_gid);
            pf_disk_fchmod(fd, lock_file_mode(d.st_mode));
        } else if (errno == EEXIST) {
            fd = pf_disk_open(path.c_str(), flags);  // another process made it first
        }
    }
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the open lock file is still the one the directory holds (it may
// have been removed, and another made by the next process).
bool still_there(const std::string &dir, int fd) {
    struct stat open_one, named;
    const std::string path = pf_join_path(dir, pf_lock_file_name);
    return ::fstat(fd, &open_one) == 0 && ::stat(path.c_str(), &named) == 0 && open_one.st_dev == named.st_dev &&
           open_one.st_ino == named.st_ino;
}

// The lock of a directory; `make` for a change, which makes its lock file
// when there is none yet (a reader then reads as it finds the files: no
// change has ever been made there under a lock).
directory_lock *lock_of(const std::string &dir, bool make) {
    auto &all = directories();
    auto it = all.find(dir);
    if (it != all.end() && it->second.all == 0 && !still_there(dir, it->second.fd)) {
        ::close(it->second.fd);
        all.erase(it);
        it = all.end();
    }
    if (it == all.end()) {
        const int fd = open_lock_file(dir, make);
        if (fd < 0) return nullptr;
        it = all.emplace(dir, directory_lock{fd, 0, 0}).first;
    }
    return &it->second;
}

int mode_of(int exclusive) { return exclusive > 0 ? LOCK_EX : LOCK_SH; }

// How often a wait is told, and after how long the first time: another
// process's locks last milliseconds, and a wait that short is not shown.
constexpr auto waiting_told_every = std::chrono::milliseconds(100);

// Takes one more hold of a directory's lock, waiting until `deadline` or
// until `keep_waiting` (asked every waiting_told_every) answers false.
bool hold(directory_lock &d, pf_lock_kind kind, std::chrono::steady_clock::time_point deadline,
          const std::function<bool()> &keep_waiting) {
    const int exclusive = d.exclusive + (kind == pf_lock_kind::exclusive ? 1 : 0);
    if (d.all == 0 || mode_of(exclusive) != mode_of(d.exclusive)) {
        auto tell_at = std::chrono::steady_clock::now() + waiting_told_every;
        for (;;) {
            if (::flock(d.fd, mode_of(exclusive) | LOCK_NB) == 0) break;
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            const auto now = std::chrono::steady_clock::now();
            bool give_up = now >= deadline;
            if (!give_up && keep_waiting && now >= tell_at) {
                give_up = !keep_waiting();
                tell_at = now + waiting_told_every;
            }
            if (give_up) {
                // A shared hold turned exclusive in vain is shared again.
                if (d.all > 0) ::flock(d.fd, LOCK_SH);
                return false;
            }
            // Often: another process's locks last milliseconds, and the
            // moments between them are short.
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }
    ++d.all;
    d.exclusive = exclusive;
    return true;
}

void unhold(directory_lock &d, pf_lock_kind kind) {
    if (d.all <= 0) return;
    const int was = d.exclusive;
    --d.all;
    if (kind == pf_lock_kind::exclusive) --d.exclusive;
    if (d.all == 0)
        ::flock(d.fd, LOCK_UN);
    else if (mode_of(d.exclusive) != mode_of(was))
        ::flock(d.fd, LOCK_SH);
}

// The process holding an flock on the lock file, from /proc/locks.
pf_holder holder_of(int fd) {
    struct stat st;
    pf_holder h;
    if (::fstat(fd, &st) != 0) return h;
    std::FILE *locks = std::fopen("/proc/locks", "r");
    if (!locks) return h;
    char line[256];
    const int self = static_cast<int>(::getpid());
    while (std::fgets(line, sizeof line, locks)) {
        char type[16], kind[16], mode[16];
        int pid = 0;
        unsigned maj = 0, min = 0;
        unsigned long long ino = 0;
        if (std::sscanf(line, "%*d: %15s %15s %15s %d %x:%x:%llu", type, kind, mode, &pid, &maj, &min, &ino) != 7)
            continue;
        if (std::string(type) != "FLOCK" || pid == self || pid <= 0) continue;
        if (maj != major(st.st_dev) || min != minor(st.st_dev) || ino != st.st_ino) continue;
        h = pf_process_holder(pid);
        break;
    }
    std::fclose(locks);
    return h;
}

}  // namespace

std::string pf_shown_name(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string pf_holder_text(const pf_holder &holder) {
    if (holder.pid <= 0) return "another program";
    const std::string pid = "pid " + std::to_string(holder.pid);
    const std::string user = pf_shown_name(holder.user);
    if (holder.name.empty()) return user.empty() ? pid : pid + " (user " + user + ")";
    return pf_shown_name(holder.name) + " (" + pid + (user.empty() ? "" : ", user " + user) + ")";
}

pf_holder pf_process_holder(int pid) {
    pf_holder h;
    h.pid = pid;
    if (pid <= 0) return h;
    h.name = pf_process_name(pid);
    struct stat st;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (::stat(dir.c_str(), &st) != 0) return h;
    struct passwd pw, *found = nullptr;
    char buf[1024];
    if (::getpwuid_r(st.st_uid, &pw, buf, sizeof buf, &found) == 0 && found)
        h.user = found->pw_name;
    else
        h.user = std::to_string(st.st_uid);  // an account without a name
    return h;
}

std::string pf_process_name(int pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    std::FILE *f = std::fopen(path.c_str(), "r");
    if (!f) return "";
    char buf[64] = {};
    const bool got = std::fgets(buf, sizeof buf, f) != nullptr;
    std::fclose(f);
    if (!got) return "";
    std::string name(buf);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

pf_bbs_lock::pf_bbs_lock(pf_bbs_lock &&other) noexcept
    : blocked(std::move(other.blocked)), holder(std::move(other.holder)), keys_(std::move(other.keys_)),
      kind_(other.kind_) {
    other.keys_.clear();
}

pf_bbs_lock &pf_bbs_lock::operator=(pf_bbs_lock &&other) noexcept {
    if (this != &other) {
        release();
        blocked = std::move(other.blocked);
        holder = std::move(other.holder);
        keys_ = std::move(other.keys_);
        kind_ = other.kind_;
        other.keys_.clear();
    }
    return *this;
}

bool pf_bbs_lock::acquire(const std::vector<std::string> &bbs_paths, pf_lock_kind kind,
                          const pf_lock_waiting &waiting) {
    release();
    blocked.clear();
    holder = {};
    kind_ = kind;
    if (!checks_on) {
        keys_.push_back({});
        return true;
    }
    // Each directory once, in the order of their names, which every process
    // shares, so that two never wait for each other.
    std::map<std::string, std::string> wanted;  // directory -> the first BBS path in it
    std::set<std::string_view> seen;  // a plan names a file once per step: each is resolved once
    for (const std::string &p : bbs_paths) {
        if (!seen.insert(p).second) continue;
        const auto host = pf_resolve_path(p);
        if (!host) continue;
        const std::string dir = directory_of(*host);
        if (!dir.empty()) wanted.emplace(dir, p);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(pf_lock_wait_ms);
    for (const auto &wanted_dir : wanted) {
        const std::string &dir = wanted_dir.first, &path = wanted_dir.second;  // a lambda below takes path
        directory_lock *d = lock_of(dir, kind == pf_lock_kind::exclusive);
        if (!d) continue;  // this account cannot change anything there
        std::function<bool()> keep_waiting;
        if (waiting) keep_waiting = [&] { return waiting(path, holder_of(d->fd)); };
        if (!hold(*d, kind, deadline, keep_waiting)) {
            blocked = path;
            holder = holder_of(d->fd);
            release();
            return false;
        }
        keys_.push_back({dir});
    }
    if (keys_.empty()) keys_.push_back({});  // held, with nothing to hold
    return true;
}

void pf_bbs_lock::release() {
    for (const key &k : keys_)
        if (!k.dir.empty())
            if (auto it = directories().find(k.dir); it != directories().end()) unhold(it->second, kind_);
    keys_.clear();
}

void pf_lock_checks_enabled(bool on) { checks_on = on; }
bool pf_lock_checks_on() { return checks_on; }
