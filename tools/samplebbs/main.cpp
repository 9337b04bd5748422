// samplebbs: writes a sample BBS into a directory.
//
//   samplebbs DIR                         the small realistic BBS
//   samplebbs [--areas N] [--records M] [--present PCT] [--seed S] DIR
//                                         a large BBS of N areas x M records,
//                                         PCT percent of the files on disk
//   --random-headers                      random bytes in record 0 of each
//                                         .dir instead of the BBS's header
#include "tools/samplebbs/sample_bbs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    sample_options options;
    const char *dir = nullptr;
    for (int i = 1; i < argc; ++i) {
        auto number = [&](int &into, int low, int high) {
            if (i + 1 >= argc) return false;
            char *end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < low || v > high) return false;
            into = static_cast<int>(v);
            return true;
        };
        bool ok = true;
        if (!std::strcmp(argv[i], "--areas")) {
            ok = number(options.areas, 1, 64);
        } else if (!std::strcmp(argv[i], "--records")) {
            ok = number(options.records, 0, 65535);
        } else if (!std::strcmp(argv[i], "--present")) {
            ok = number(options.present_percent, 0, 100);
        } else if (!std::strcmp(argv[i], "--seed")) {
            int seed = 0;
            ok = number(seed, 0, 2147483647);
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (!std::strcmp(argv[i], "--random-headers")) {
            options.random_headers = true;
        } else if (argv[i][0] != '-' && !dir) {
            dir = argv[i];
        } else {
            ok = false;
        }
        if (!ok) dir = nullptr, i = argc;
    }
    if (!dir) {
        std::fputs("Usage: samplebbs [--areas N] [--records M] [--present PCT] [--seed S] [--random-headers] DIR\n", stderr);
        return 2;
    }
    std::string error;
    if (!generate_sample_bbs(dir, options, error)) {
        std::fprintf(stderr, "samplebbs: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
