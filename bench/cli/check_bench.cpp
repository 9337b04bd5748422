// Times `ambrelutil check` (without --content) over a generated BBS (by
// default 64 areas x 2000 records, half of the files on disk, extended
// descriptions as the generator writes them) against the I/O floor of the
// same work in the same run: a find of the download directories and a cat of
// every .dir and .EXT file. Prints the best of several warm runs of each,
// their ratio (goal <= 2) and the peak resident memory of the check.
#include "tools/samplebbs/sample_bbs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct run_figures {
    double seconds;
    long max_rss_kb;
    int status;
};

run_figures run(const std::string &dir, const char *program, char *const argv[]) {
    std::fflush(stdout);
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

}  // namespace

int main(int argc, char **argv) {
    sample_options options;
    options.areas = argc > 1 ? std::atoi(argv[1]) : 64;
    options.records = argc > 2 ? std::atoi(argv[2]) : 2000;
    int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    if (runs < 1) runs = 1;
    options.present_percent = 50;
    std::string dir = (std::filesystem::temp_directory_path() / "ambrel-check-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return 1;
    std::string error;
    std::printf("Generating %d areas x %d records, half on disk, in %s ...\n", options.areas, options.records,
                dir.c_str());
    if (!generate_sample_bbs(dir, options, error)) {
        std::fprintf(stderr, "check_bench: %s\n", error.c_str());
        return 1;
    }

    std::string util = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";
    char a0[] = "ambrelutil", a1[] = "check";
    char *util_argv[] = {a0, a1, nullptr};
    // find prints every name (as check looks at every name); cat reads every
    // .dir and .EXT byte once (the generator writes .EXT files only for
    // areas with extended descriptions, so a missing glob is not an error).
    char s0[] = "sh", s1[] = "-c",
         s2[] = "find FILES > floor.lst; cat DATA/*.dir $(ls DATA/*.EXT 2>/dev/null) > floor.out";
    char *floor_argv[] = {s0, s1, s2, nullptr};

    run(dir, "/bin/sh", floor_argv);
    run(dir, util.c_str(), util_argv);
    double floor_best = 1e9, check_best = 1e9;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        run_figures f = run(dir, "/bin/sh", floor_argv);
        run_figures c = run(dir, util.c_str(), util_argv);
        if (f.status != 0 || (c.status != 0 && c.status != 3)) {
            std::fprintf(stderr, "check_bench: a run failed (floor %d, check %d)\n", f.status, c.status);
            return 1;
        }
        floor_best = std::min(floor_best, f.seconds);
        check_best = std::min(check_best, c.seconds);
        rss = std::max(rss, c.max_rss_kb);
    }
    std::printf("I/O floor (find FILES + cat .dir and .EXT): %.3f s\n", floor_best);
    std::printf("ambrelutil check:                          %.3f s\n", check_best);
    std::printf("ratio: %.2f  (goal <= 2)\n", check_best / floor_best);
    std::printf("peak resident memory of the check: %.1f MB\n", rss / 1024.0);
    std::filesystem::remove_all(dir);
    return 0;
}
