// Runs a built program in a directory and collects its standard output and
// exit status.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct program_result {
    std::string out;
    int status = -1;  // exit status, or -1 when it did not exit normally
};

struct run_settings {
    std::vector<std::pair<std::string, std::string>> env = {};  // set in the child; empty value unsets
    long file_size_limit = -1;                                  // RLIMIT_FSIZE in bytes; -1 none
};

inline program_result run_program(const std::string &program, const std::vector<std::string> &args,
                                  const std::string &cwd, const run_settings &settings = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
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
    program_result r;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline const std::string ambrel_program = std::string(AMBREL_BINARY_DIR) + "/ambrel";
inline const std::string samplebbs_program = std::string(AMBREL_BINARY_DIR) + "/tools/samplebbs/samplebbs";
