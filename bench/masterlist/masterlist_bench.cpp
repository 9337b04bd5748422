// Times the batch master list over a large BBS (64 areas x 5000 records, half
// of the files on disk) against the I/O floor of the same work: one cat of
// all .dir files into one file plus one find -type f of every download
// directory. Prints both times (best of several warm runs), their ratio and
// the peak resident memory of the list run.
#include "bench/bench_util.h"
#include "bench/large_bbs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using bench::run;
using bench::run_figures;

int main(int argc, char **argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) runs = 1;
    const std::string dir = bench::large_bbs("masterlist_bench");
    std::size_t on_disk = 0;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir + "/FILES"))
        on_disk += e.is_regular_file() ? 1 : 0;
    std::printf("%zu files on disk\n", on_disk);

    std::string ambrel = std::string(AMBREL_BINARY_DIR) + "/ambrel";
    char a0[] = "ambrel", a1[] = "255", a2[] = "FILES.LST";
    char *ambrel_argv[] = {a0, a1, a2, nullptr};
    char s0[] = "sh", s1[] = "-c", s2[] = "cat DATA/*.dir > floor.out && find FILES -type f > floor.lst";
    char *floor_argv[] = {s0, s1, s2, nullptr};

    // One warm-up run of each, then the best of `runs`.
    run(dir, "/bin/sh", floor_argv);
    run(dir, ambrel.c_str(), ambrel_argv);
    double floor_best = 1e9, ambrel_best = 1e9;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        run_figures f = run(dir, "/bin/sh", floor_argv);
        run_figures a = run(dir, ambrel.c_str(), ambrel_argv);
        if (f.status != 0 || a.status != 0) {
            std::fprintf(stderr, "masterlist_bench: a run failed (floor %d, ambrel %d)\n", f.status, a.status);
            return 1;
        }
        floor_best = std::min(floor_best, f.seconds);
        ambrel_best = std::min(ambrel_best, a.seconds);
        rss = std::max(rss, a.max_rss_kb);
    }
    auto list_size = std::filesystem::file_size(dir + "/FILES.LST");
    std::printf("I/O floor (cat .dir files + find -type f): %.3f s\n", floor_best);
    std::printf("ambrel 255 FILES.LST:                      %.3f s  (list %ju bytes)\n", ambrel_best,
                static_cast<uintmax_t>(list_size));
    std::printf("ratio: %.2f  (goal <= 3)\n", ambrel_best / floor_best);
    std::printf("peak resident memory of ambrel: %.1f MB  (goal <= 16 MB)\n", rss / 1024.0);
    std::filesystem::remove_all(dir);
    return 0;
}
