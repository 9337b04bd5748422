// What the file benchmarks share: writing a test file, timing a piece of
// work, the median of the runs, and a fresh directory to work in.
#pragma once

#include "platform/file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// The best (least) of `runs` timings of `once`, in seconds.
inline double best_of(int runs, const std::function<double()> &once) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) best = std::min(best, once());
    return best;
}

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Writes the bytes to a host path, or ends the benchmark.
inline void put(const char *program, const std::string &path, const std::vector<unsigned char> &bytes) {
    pf_file f = pf_open(path, pf_mode::write_truncate);
    if (!f || !pf_write(f, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        std::exit(1);
    }
}

template <class F> double millis(F &&work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A new directory below base (the system's temporary directory when empty),
// or ends the benchmark.
inline std::string fresh_dir(const char *program, std::string base) {
    if (base.empty()) base = std::filesystem::temp_directory_path().string();
    std::string templ = base + "/ambrel-" + program + "-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        std::fprintf(stderr, "%s: cannot make a directory in %s\n", program, base.c_str());
        std::exit(1);
    }
    return templ;
}

// One run of a program in a directory, its standard output thrown away: the
// wall time, the peak resident memory and the exit status.
struct run_figures {
    double seconds;
    long max_rss_kb;
    int status;
};

inline run_figures run(const std::string &dir, const char *program, char *const argv[]) {
    std::fflush(stdout);
    // A forked child starts with the pages of this process, which count in
    // its peak resident memory: what this process has freed goes back first.
    ::malloc_trim(0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 1);
        ::execv(program, argv);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {s, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace bench
