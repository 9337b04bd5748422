// Runs a built program in a directory and collects its standard output (and
// on request its standard error) and exit status.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct program_result {
    std::string out;
    std::string err;  // only with run_settings::capture_err
    int status = -1;  // exit status, or -1 when it did not exit normally
};

struct run_settings {
    std::vector<std::pair<std::string, std::string>> env = {};  // set in the child; empty value unsets
    long file_size_limit = -1;                                  // RLIMIT_FSIZE in bytes; -1 none
    bool capture_err = false;                                   // collect standard error into err
    std::optional<std::string> input = {};                      // standard input (a pipe); none: /dev/null
};

inline program_result run_program(const std::string &program, const std::vector<std::string> &args,
                                  const std::string &cwd, const run_settings &settings = {}) {
    int fds[2], efds[2] = {-1, -1}, ifds[2] = {-1, -1};
    if (::pipe(fds) != 0) return {};
    if (settings.input && ::pipe(ifds) != 0) return {};
    if (settings.capture_err && ::pipe(efds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        if (settings.capture_err) {
            ::dup2(efds[1], 2);
            ::close(efds[0]);
            ::close(efds[1]);
        }
        if (settings.input) {
            ::dup2(ifds[0], 0);
            ::close(ifds[0]);
            ::close(ifds[1]);
        } else {
            int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
        }
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        for (const auto &[k, v] : settings.env) {
            if (v.empty())
                ::unsetenv(k.c_str());
            else
                ::setenv(k.c_str(), v.c_str(), 1);
        }
        // The program must cope with the limit itself: SIGXFSZ as a shell
        // leaves it, with its default action.
        std::signal(SIGXFSZ, SIG_DFL);
        if (settings.file_size_limit >= 0) {
            struct rlimit rl;
            ::getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = static_cast<rlim_t>(settings.file_size_limit);
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (settings.capture_err) ::close(efds[1]);
    if (settings.input) {
        // The text fits the pipe's buffer; the child reads it to its end.
        ::close(ifds[0]);
        // A child that ends without reading it must not end this process.
        const auto old_pipe = std::signal(SIGPIPE, SIG_IGN);
        for (std::size_t at = 0; at < settings.input->size();) {
            const ssize_t n = ::write(ifds[1], settings.input->data() + at, settings.input->size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::close(ifds[1]);
        std::signal(SIGPIPE, old_pipe);
    }
    program_result r;
    char buf[4096];
    // Both pipes are drained as data comes, so neither can fill up and stall the child.
    struct pollfd p[2] = {{fds[0], POLLIN, 0}, {efds[0], POLLIN, 0}};
    std::string *into[2] = {&r.out, &r.err};
    int open_pipes = settings.capture_err ? 2 : 1;
    while (open_pipes > 0) {
        if (::poll(p, settings.capture_err ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(p[i].fd);
                p[i].fd = -1;
                --open_pipes;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline const std::string ambrel_program = std::string(AMBREL_BINARY_DIR) + "/ambrel";
inline const std::string ambrelutil_program = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";
inline const std::string samplebbs_program = std::string(AMBREL_BINARY_DIR) + "/tools/samplebbs/samplebbs";
