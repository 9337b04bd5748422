// search_bench [RUNS]: the description search from a list (S) over a large
// BBS (64 areas x 5000 records), for a common word, on the headless screen:
// the report written, then shown in the viewer, left at once. Against a
// floor measured in the same run: a plain scan of every .dir file writing
// the same report to a temporary file (the goal: at most 1.5 x). Prints the
// best of RUNS warm runs of each, their ratio and the number of hits.
#include "app/fileops/search.h"
#include "bench/bench_util.h"
#include "bench/headless_screen.h"
#include "platform/path.h"
#include "bench/large_bbs.h"
#include "window/device/key_words.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char *word = "the";

// The report as a plain scan writes it: each area's headings, then every
// record whose description holds the word (without regard to case), its
// description in upper case. Returns the number of hits.
long plain_scan(const std::vector<directory_record> &areas, const std::vector<std::string> &paths, std::FILE *out) {
    long hits = 0;
    std::vector<unsigned char> block(512 * dir_record_size);
    char upper[256];
    for (std::size_t a = 0; a < areas.size(); ++a) {
        const directory_record &area = areas[a];
        std::FILE *in = std::fopen(paths[a].c_str(), "rb");
        if (!in) continue;
        dir_header header;
        if (std::fread(header.bytes.data(), 1, dir_record_size, in) != dir_record_size) {
            std::fclose(in);
            continue;
        }
        std::fprintf(out, "\n%s\n", std::string(area.name()).c_str());
        std::fputs("====================================\n", out);
        long left = header.record_count();
        while (left > 0) {
            const std::size_t want = std::min<std::size_t>(512, std::size_t(left));
            const std::size_t got = std::fread(block.data(), dir_record_size, want, in);
            if (got == 0) break;
            for (std::size_t k = 0; k < got; ++k) {
                file_record r;
                std::memcpy(r.bytes.data(), block.data() + k * dir_record_size, dir_record_size);
                const std::string_view d = r.description();
                std::size_t n = std::min(d.size(), sizeof upper - 1);
                for (std::size_t i = 0; i < n; ++i) upper[i] = char(std::toupper((unsigned char)d[i]));
                upper[n] = 0;
                if (std::strstr(upper, "THE")) {
                    std::fprintf(out, "%-13s %s\n", std::string(r.filename()).c_str(), upper);
                    ++hits;
                }
            }
            left -= long(got);
        }
        std::fclose(in);
    }
    return hits;
}

}  // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string dir = bench::large_bbs("search_bench");
    config_record config;
    std::vector<directory_record> areas = bench::enter_bbs("search_bench", dir, config);
    bench::open_headless_screen();

    // The host paths of the .dir files, as a plain program would be given them.
    std::vector<std::string> paths;
    for (const directory_record &area : areas)
        paths.push_back(pf_resolve_path(area_dir_path(config, area)).value_or(""));

    double floor_best = 1e300, search_best = 1e300;
    long hits = 0;
    for (int i = 0; i <= runs; ++i) {
        const double floor = bench::millis([&] {
            std::FILE *out = std::tmpfile();
            hits = plain_scan(areas, paths, out);
            std::fflush(out);
            std::fclose(out);
        });
        const double search = bench::millis([&] {
            headless_push_text(std::string(word) + "\r");
            headless_push_key(key::esc);
            search_areas(config, areas.data(), int16_t(areas.size()), search_descriptions_mode);
        });
        if (headless_keys_left() != 0) {
            std::fprintf(stderr, "search_bench: the search did not take its keys\n");
            return 1;
        }
        if (i == 0) continue;  // warm-up
        floor_best = std::min(floor_best, floor);
        search_best = std::min(search_best, search);
    }
    std::printf("plain scan writing the same report (%ld hits for \"%s\"): %.1f ms\n", hits, word, floor_best);
    std::printf("search and viewer:                                        %.1f ms\n", search_best);
    std::printf("ratio: %.2f  (goal <= 1.5)\n", search_best / floor_best);
    std::filesystem::remove_all(dir);
    return 0;
}
