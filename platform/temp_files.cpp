#include "platform/temp_files.h"

#include "platform/write_gate.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// One record of the raw directory listing (getdents64).
struct linux_dirent64_view {
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

namespace {

constexpr int slot_count = 16;

struct slot {
    volatile std::sig_atomic_t used = 0;
    volatile std::sig_atomic_t directory = 0;
    char path[PATH_MAX] = {};
};
slot slots[slot_count];

void note(const std::string &host_path, bool directory) {
    if (host_path.size() >= PATH_MAX) return;
    for (slot &s : slots) {
        if (s.used) continue;
        std::memcpy(s.path, host_path.c_str(), host_path.size() + 1);
        s.directory = directory ? 1 : 0;
        s.used = 1;  // only now may a handler read the path
        return;
    }
}

// Holds off the signals that end the program for its lifetime.
class end_signals_held {
public:
    end_signals_held() {
        sigset_t fatal;
        sigemptyset(&fatal);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&fatal, sig);
        pthread_sigmask(SIG_BLOCK, &fatal, &old_);
    }
    ~end_signals_held() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// Removes everything inside the open directory dirfd with async-signal-safe
// calls only: raw directory reads into a buffer on the stack, no allocation.
// The listing is read again from its start after each pass, as entries go.
// depth bounds the recursion (and the stack it takes).
void remove_contents_now(int dirfd, int depth) {
    alignas(8) char buf[2048];
    for (int pass = 0; pass < 1000; ++pass) {
        if (::lseek(dirfd, 0, SEEK_SET) < 0) return;
        bool removed = false, any = false;
        for (;;) {
            const long got = ::syscall(SYS_getdents64, dirfd, buf, sizeof buf);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                const auto *e = reinterpret_cast<const struct linux_dirent64_view *>(buf + at);
                at += e->d_reclen;
                const char *name = e->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
                any = true;
                if (pf_disk_unlinkat(dirfd, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                // Only a directory itself is opened up and entered, never
                // what a link points at.
                struct stat st;
                if (depth <= 0 || pf_disk_lstatat(dirfd, name, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
                pf_disk_fchmodat(dirfd, name, S_IRWXU, 0);
                const int sub = pf_disk_openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0) continue;
                remove_contents_now(sub, depth - 1);
                ::close(sub);
                if (pf_disk_unlinkat(dirfd, name, AT_REMOVEDIR) == 0) removed = true;
            }
        }
        if (!any || !removed) return;
    }
}

void remove_tree_now(const char *path) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = pf_disk_open(path, flags);
    if (fd < 0) {
        // Its permissions taken away: opened up first, when it is still a
        // directory (a link in its place is left alone).
        struct stat st;
        if (pf_disk_lstat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return;
        pf_disk_chmod(path, S_IRWXU);
        fd = pf_disk_open(path, flags);
        if (fd < 0) return;
    }
    pf_disk_fchmod(fd, S_IRWXU);
    remove_contents_now(fd, 32);
    ::close(fd);
    pf_disk_rmdir(path);
}

}  // namespace

int pf_temp_make(char *templ) {
    int fd, err;
    {
        end_signals_held held;
        fd = pf_disk_mkostemp(templ, O_CLOEXEC);
        err = errno;
        if (fd >= 0) pf_temp_track(templ);
    }
    errno = err;
    return fd;
}

bool pf_temp_make_dir(char *templ) {
    end_signals_held held;
    if (!pf_disk_mkdtemp(templ)) return false;
    pf_temp_track_dir(templ);
    return true;
}

void pf_temp_track(const std::string &host_path) { note(host_path, false); }

void pf_temp_track_dir(const std::string &host_path) { note(host_path, true); }

void pf_temp_untrack(const std::string &host_path) {
    for (slot &s : slots) {
        if (s.used && host_path == s.path) s.used = 0;
    }
}

void pf_temp_remove_all() {
    for (slot &s : slots) {
        if (!s.used) continue;
        if (s.directory)
            remove_tree_now(s.path);
        else
            pf_disk_unlink(s.path);
        s.used = 0;
    }
}
