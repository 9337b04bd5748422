// Times `ambrelutil check --content` over a generated BBS (by default 64
// areas x 2000 records, half of the files on disk) whose files have the
// contents a BBS in use has: most of them a size of their own, some copies
// of one another (a few popular files copied into many areas), some of a
// shared size that differ only in their last byte, some pairs of a size that
// differ at once. Against the floor measured in the same run: reading every
// file that shares its size with another once, one after the other. Prints
// the best of several warm runs of each, their ratio (goal <= 1.3), the time
// of a check without --content for comparison, and the peak resident memory.
#include "bench/bench_util.h"
#include "bench/large_bbs.h"
#include "tools/samplebbs/sample_bbs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

using bench::run;
using bench::run_figures;

namespace {

namespace fs = std::filesystem;

std::string random_bytes(std::mt19937 &rng, std::size_t size) {
    std::string b(size, '\0');
    for (char &c : b) c = static_cast<char>(rng());
    return b;
}

void write_file(const fs::path &path, const std::string &bytes) {
    bench::put("content_bench", path.string(), std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// Gives every file on disk its content; returns how many share their size.
std::size_t give_contents(const std::string &dir) {
    std::vector<fs::path> on_disk;
    for (const auto &e : fs::recursive_directory_iterator(dir + "/FILES"))
        if (e.is_regular_file()) on_disk.push_back(e.path());
    std::sort(on_disk.begin(), on_disk.end());
    std::mt19937 rng(7);
    // Contents that are copied: a few popular ones, many that are copied a
    // few times. Sizes up to 64 KB, each of its own.
    const std::size_t pool_size = std::max<std::size_t>(16, on_disk.size() / 40);
    std::vector<std::string> pool;
    for (std::size_t k = 0; k < pool_size; ++k) pool.push_back(random_bytes(rng, 1 + (k * 65521) % 65535 + 1));
    std::size_t unique = 0, pairs = 0;
    for (std::size_t i = 0; i < on_disk.size(); ++i) {
        const unsigned r = rng() % 100;
        if (r < 70) {
            // A size of its own, never read: a sparse file.
            write_file(on_disk[i], "");
            fs::resize_file(on_disk[i], 10000000 + unique++);
        } else if (r < 72) {
            write_file(on_disk[i], pool[rng() % 8]);  // a popular file, copied into many areas
        } else if (r < 87) {
            write_file(on_disk[i], pool[8 + rng() % (pool_size - 8)]);
        } else if (r < 97) {
            std::string near = pool[8 + rng() % (pool_size - 8)];
            near.back() = static_cast<char>(near.back() ^ (1 + rng() % 255));
            write_file(on_disk[i], near);  // the size of others, the last byte its own
        } else if (i + 1 < on_disk.size()) {
            // Two files of a size only they have, differing at once.
            const std::size_t size = 70000 + pairs++;
            write_file(on_disk[i], random_bytes(rng, size));
            write_file(on_disk[++i], random_bytes(rng, size));
        }
    }
    std::map<std::uintmax_t, std::size_t> by_size;
    for (const fs::path &p : on_disk) ++by_size[fs::file_size(p)];
    std::size_t shared = 0;
    for (const fs::path &p : on_disk) {
        const std::uintmax_t size = fs::file_size(p);
        if (size > 0 && by_size[size] > 1) ++shared;
    }
    return shared;
}

// The files that share their size with another, as the floor reads them.
std::vector<std::string> shared_size_files(const std::string &dir) {
    std::map<std::uintmax_t, std::vector<std::string>> by_size;
    for (const auto &e : fs::recursive_directory_iterator(dir + "/FILES"))
        if (e.is_regular_file() && e.file_size() > 0) by_size[e.file_size()].push_back(e.path().string());
    std::vector<std::string> files;
    for (auto &[size, names] : by_size)
        if (names.size() > 1) files.insert(files.end(), names.begin(), names.end());
    return files;
}

// Reads each file once, one after the other: the seconds taken.
double read_each_once(const std::vector<std::string> &files) {
    std::vector<unsigned char> buffer(1 << 20);
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t total = 0;
    for (const std::string &path : files) {
        pf_file f = pf_open_host(path, pf_mode::read_only);
        if (!f) {
            std::fprintf(stderr, "content_bench: cannot read %s\n", path.c_str());
            std::exit(1);
        }
        for (long got; (got = pf_read(f, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (total == 0) std::exit(1);
    return seconds;
}

}  // namespace

int main(int argc, char **argv) {
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    if (runs < 1) runs = 1;
    const std::string dir = bench::generated_bbs("content-bench", argc, argv);
    const std::size_t shared = give_contents(dir);
    const std::vector<std::string> floor_files = shared_size_files(dir);
    std::uintmax_t floor_bytes = 0;
    for (const std::string &f : floor_files) floor_bytes += fs::file_size(f);
    std::printf("%zu files share their size with another (%.1f MB)\n", shared, floor_bytes / 1048576.0);

    const std::string util = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";
    char a0[] = "ambrelutil", a1[] = "check", a2[] = "--content";
    char *content_argv[] = {a0, a1, a2, nullptr};
    char *check_argv[] = {a0, a1, nullptr};
    read_each_once(floor_files);  // warm
    run(dir, util.c_str(), content_argv);
    double floor_best = 1e9, content_best = 1e9, check_best = 1e9;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        floor_best = std::min(floor_best, read_each_once(floor_files));
        const run_figures c = run(dir, util.c_str(), content_argv);
        const run_figures plain = run(dir, util.c_str(), check_argv);
        if (c.status != 3 || plain.status != 3) {
            std::fprintf(stderr, "content_bench: a check did not find the problems (%d, %d)\n", c.status, plain.status);
            return 1;
        }
        content_best = std::min(content_best, c.seconds);
        check_best = std::min(check_best, plain.seconds);
        rss = std::max(rss, c.max_rss_kb);
    }
    std::printf("floor (every file sharing its size read once): %.3f s\n", floor_best);
    std::printf("ambrelutil check --content:                    %.3f s\n", content_best);
    std::printf("  (ambrelutil check without --content:         %.3f s)\n", check_best);
    std::printf("ratio: %.2f  (goal <= 1.3)\n", content_best / floor_best);
    std::printf("peak resident memory of the check: %.1f MB\n", rss / 1024.0);
    if (!std::getenv("CONTENT_BENCH_KEEP"))
        fs::remove_all(dir);
    else
        std::printf("kept %s\n", dir.c_str());
    return 0;
}
