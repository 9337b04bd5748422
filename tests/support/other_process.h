// A second process for the tests of what the program does beside another
// program: it does `hold` with descriptors of its own (opens a file, takes a
// lock), says so, and keeps what it holds until it is let go or killed.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

struct other_process {
    pid_t pid = -1;
    int release_fd = -1;

    explicit other_process(const std::function<void()> &hold) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            hold();
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            (void)::read(release[0], &c, 1);  // until let go (or the pipe closes)
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_fd = release[1];
        char c = 0;
        (void)::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    void let_go() {
        if (pid <= 0) return;
        ::close(release_fd);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    void kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(release_fd);
        pid = -1;
    }
    ~other_process() { let_go(); }
};


// What another Ambrel process does to lock the BBS files of a directory
// (LOCK_SH or LOCK_EX on its lock file, opened for writing), and what a
// program does that has a file open for reading or for writing.
inline std::function<void()> locks_directory(const std::string &dir, int how) {
    return [dir, how] {
        const int fd = ::open((dir + "/.ambrel-lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, how) != 0) ::_exit(3);
    };
}
inline std::function<void()> opens(const std::string &path) {
    return [path] {
        if (::open(path.c_str(), O_RDONLY) < 0) ::_exit(3);
    };
}
inline std::function<void()> opens_for_writing(const std::string &path) {
    return [path] {
        if (::open(path.c_str(), O_RDWR) < 0) ::_exit(3);
    };
}
// `hold` done as an account that cannot write the BBS (nobody), when this
// process runs as root.
inline std::function<void()> as_nobody(const std::function<void()> &hold) {
    return [hold] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(4);
        hold();
    };
}
// What an account that can read the BBS can do to hold up a change: an flock
// on the directory itself, and on its lock file when it can open it.
inline std::function<void()> flocks_all_it_can(const std::string &dir) {
    return [dir] {
        const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (d < 0 || ::flock(d, LOCK_EX) != 0) ::_exit(3);
        const int l = ::open((dir + "/.ambrel-lock").c_str(), O_RDONLY);
        if (l >= 0) ::flock(l, LOCK_EX);
    };
}
