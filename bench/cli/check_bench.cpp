// Times `ambrelutil check` (without --content) over a generated BBS (by
// default 64 areas x 2000 records, half of the files on disk, an extended
// description for every fourth record) against the I/O floor of the
// same work in the same run: a find of the download directories and a cat of
// every .dir and .EXT file. Prints the best of several warm runs of each,
// their ratio (goal <= 2) and the peak resident memory of the check.
#include "bench/bench_util.h"
#include "bench/large_bbs.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/sample_bbs.h"
#include "tools/samplebbs/scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using bench::run;
using bench::run_figures;

namespace {

// Gives every fourth record of each area's .dir the flag and an entry in the
// area's .EXT, as a BBS in use has them.
void add_extended_descriptions(const std::string &dir) {
    for (const auto &e : std::filesystem::directory_iterator(dir + "/DATA")) {
        if (e.path().extension() != ".dir") continue;
        std::string records = read_whole_file(e.path().string()), ext;
        for (std::size_t at = dir_record_size, n = 0; at + dir_record_size <= records.size(); at += dir_record_size, ++n) {
            if (n % 4) continue;
            records[at + 135] = static_cast<char>(records[at + 135] | 0x80);
            ext += ext_entry_bytes(std::string_view(records.data() + at, 12), "More about it.\r\nSecond line.\r\n");
        }
        write_whole_file(e.path().string(), records);
        std::filesystem::path ext_path = e.path();
        write_whole_file(ext_path.replace_extension(".EXT").string(), ext);
    }
}

}  // namespace

int main(int argc, char **argv) {
    int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    if (runs < 1) runs = 1;
    const std::string dir = bench::generated_bbs("check-bench", argc, argv);
    add_extended_descriptions(dir);

    std::string util = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";
    char a0[] = "ambrelutil", a1[] = "check";
    char *util_argv[] = {a0, a1, nullptr};
    // find prints every name (as check looks at every name); cat reads every
    // .dir and .EXT byte once.
    char s0[] = "sh", s1[] = "-c", s2[] = "find FILES > floor.lst && cat DATA/*.dir DATA/*.EXT > floor.out";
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
