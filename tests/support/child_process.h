// Runs a piece of a test in a child process: for limits that must not bind
// the test runner itself (the size of files written, the user's rights).
#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs fn in a child process and returns its exit status (fn's result), or
// -1 when the child died otherwise. fsize_limit > 0 limits the size of any
// file the child writes (so that a write past it fails as on a full disk);
// drop_root makes a child of root run as an ordinary user, for whom
// permission bits count.
inline int in_child(const std::function<int()> &fn, rlim_t fsize_limit = 0, bool drop_root = false) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (fsize_limit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim = {fsize_limit, fsize_limit};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(120);
        }
        if (drop_root && ::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(121);
        }
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

