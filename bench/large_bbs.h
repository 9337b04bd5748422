// The generated BBSes the benchmarks measure on: half of the recorded files
// on disk, in a directory of its own; by default 64 areas of 5,000 records.
#pragma once

#include "bench/bench_util.h"
#include "tools/samplebbs/sample_bbs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// The directory of a new BBS of `areas` areas of `records` records, or ends
// the benchmark.
inline std::string generated_bbs(const char *program, int areas, int records) {
    const std::string dir = fresh_dir(program, "");
    sample_options options;
    options.areas = areas;
    options.records = records;
    options.present_percent = 50;
    std::string error;
    std::printf("Generating %d areas x %d records, half on disk, in %s ...\n", areas, records, dir.c_str());
    if (!generate_sample_bbs(dir, options, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        std::exit(1);
    }
    return dir;
}

inline std::string large_bbs(const char *program) { return generated_bbs(program, 64, 5000); }

// The areas and records a benchmark is given as its first two arguments
// (64 and 2,000 when not given), then the BBS.
inline std::string generated_bbs(const char *program, int argc, char **argv) {
    return generated_bbs(program, argc > 1 ? std::atoi(argv[1]) : 64, argc > 2 ? std::atoi(argv[2]) : 2000);
}

}  // namespace bench
