// Times `ambrelutil export html` over a generated BBS (by default 8 areas x
// 2,000 records, half of the files on disk; 64 32767 for the full size)
// against the batch master list of the same BBS in the same run
// (`ambrel 255 FILE`). Prints the best of several warm runs of each and
// their ratio (goal <= 2), and the export's peak resident memory.
#include "bench/bench_util.h"
#include "bench/large_bbs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using bench::run;
using bench::run_figures;

int main(int argc, char **argv) {
    const int areas = argc > 1 ? std::atoi(argv[1]) : 8, records = argc > 2 ? std::atoi(argv[2]) : 2000;
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    if (runs < 1) runs = 1;
    const std::string dir = bench::generated_bbs("web-bench", areas, records);

    const std::string ambrel = std::string(AMBREL_BINARY_DIR) + "/ambrel";
    const std::string util = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";
    char l0[] = "ambrel", l1[] = "255", l2[] = "FILES.LST";
    char *list_argv[] = {l0, l1, l2, nullptr};
    char u0[] = "ambrelutil", u1[] = "export", u2[] = "html", u3[] = "--out", u4[] = "web";
    char *util_argv[] = {u0, u1, u2, u3, u4, nullptr};

    run(dir, ambrel.c_str(), list_argv);
    run(dir, util.c_str(), util_argv);
    double list_best = 1e9, export_best = 1e9;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        const run_figures l = run(dir, ambrel.c_str(), list_argv);
        const run_figures e = run(dir, util.c_str(), util_argv);
        if (l.status != 0 || e.status != 0) {
            std::fprintf(stderr, "web_bench: a run failed (list %d, export %d)\n", l.status, e.status);
            return 1;
        }
        list_best = std::min(list_best, l.seconds);
        export_best = std::min(export_best, e.seconds);
        rss = std::max(rss, e.max_rss_kb);
    }
    std::uintmax_t bytes = 0;
    for (const auto &f : std::filesystem::directory_iterator(dir + "/web")) bytes += f.file_size();
    std::printf("ambrel 255 FILES.LST:            %.3f s\n", list_best);
    std::printf("ambrelutil export html:          %.3f s  (%ju bytes of pages)\n", export_best, bytes);
    std::printf("ratio: %.2f  (goal <= 2)\n", export_best / list_best);
    std::printf("peak resident memory of the export: %.1f MB\n", rss / 1024.0);
    std::filesystem::remove_all(dir);
    return 0;
}
