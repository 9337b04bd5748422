#include "platform/temp_files.h"

#include "platform/write_gate.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int slot_count = 16;

struct slot {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};
slot slots[slot_count];

}  // namespace

int pf_temp_make(char *templ) {
    sigset_t fatal, old;
    sigemptyset(&fatal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&fatal, sig);
    pthread_sigmask(SIG_BLOCK, &fatal, &old);
    const int fd = pf_disk_mkostemp(templ, O_CLOEXEC);
    const int err = errno;
    if (fd >= 0) pf_temp_track(templ);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return fd;
}

void pf_temp_track(const std::string &host_path) {
    if (host_path.size() >= PATH_MAX) return;
    for (slot &s : slots) {
        if (s.used) continue;
        std::memcpy(s.path, host_path.c_str(), host_path.size() + 1);
        s.used = 1;  // only now may a handler read the path
        return;
    }
}

void pf_temp_untrack(const std::string &host_path) {
    for (slot &s : slots) {
        if (s.used && host_path == s.path) s.used = 0;
    }
}

void pf_temp_remove_all() {
    for (slot &s : slots) {
        if (!s.used) continue;
        pf_disk_unlink(s.path);
        s.used = 0;
    }
}
