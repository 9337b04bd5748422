// The large BBS several benchmarks measure on: 64 areas of 5,000 records,
// half of the files on disk, generated into a directory of its own.
#pragma once

#include "bench/bench_util.h"
#include "tools/samplebbs/sample_bbs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// The directory of a new large BBS, or ends the benchmark.
inline std::string large_bbs(const char *program) {
    const std::string dir = fresh_dir(program, "");
    sample_options options;
    options.areas = 64;
    options.records = 5000;
    options.present_percent = 50;
    std::string error;
    std::printf("Generating 64 areas x 5000 records in %s ...\n", dir.c_str());
    if (!generate_sample_bbs(dir, options, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        std::exit(1);
    }
    return dir;
}

}  // namespace bench
