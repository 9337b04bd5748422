// listing_bench [RUNS]: the file listing of a 32,767-record area (half of the
// files on disk) on the headless screen. Times the first screen (from the
// call until the listing waits for its first key) and End (from that key to
// the next wait), against the goal of 20 ms each and against a floor
// measured in the same run: one read of the area's .dir file. Then the peak
// resident memory (VmHWM) of a process that lists the area and goes to its end,
// against the goal of 16 MB, next to a process that only starts the screen.
#include "app/dialogs/file_listing.h"
#include "app/dialogs/pick_list.h"
#include "bench/bench_util.h"
#include "bench/headless_screen.h"
#include "platform/file.h"
#include "tools/samplebbs/sample_bbs.h"
#include "window/device/key_words.h"

#include <chrono>
#include <cstring>
#include <filesystem>

namespace {

using clock_type = std::chrono::steady_clock;
std::vector<clock_type::time_point> stamps;
void stamp(const directory_record *, int16_t) { stamps.push_back(clock_type::now()); }

double ms(clock_type::time_point a, clock_type::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The child: lists the area to its end and back (or only starts the screen).
int child(const std::string &dir, bool list) {
    config_record config;
    std::vector<directory_record> areas = bench::enter_bbs("listing_bench", dir, config);
    bench::open_headless_screen();
    if (list) {
        headless_push_keys({key::end, key::T, key::home, key::pgdn, key::esc});
        int16_t w = -1;
        list_area_files(config, areas.data(), 0, &w, 1, 0, 1);
        wn_delw(w);
    }
    std::FILE *status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    if (status) std::fclose(status);
    std::printf("%ld\n", kb);
    return kb < 0 ? 1 : 0;
}

// The peak resident memory (VmHWM) of a new process running this program
// with `what`, as that process reports it before it ends.
long peak_kb(const std::string &self, const std::string &dir, const char *what) {
    std::fflush(stdout);
    const std::string command = "'" + self + "' " + what + " '" + dir + "'";
    std::FILE *p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    long kb = -1;
    if (std::fscanf(p, "%ld", &kb) != 1) kb = -1;
    return ::pclose(p) == 0 ? kb : -1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--list")) return child(argv[2], true);
    if (argc == 3 && !std::strcmp(argv[1], "--idle")) return child(argv[2], false);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const std::string dir = bench::fresh_dir("listing", "");
    sample_options options;
    options.areas = 1;
    options.records = 32767;
    options.present_percent = 50;
    std::string error;
    std::printf("Generating 1 area x 32767 records in %s ...\n", dir.c_str());
    if (!generate_sample_bbs(dir, options, error)) {
        std::fprintf(stderr, "listing_bench: %s\n", error.c_str());
        return 1;
    }
    config_record config;
    std::vector<directory_record> areas = bench::enter_bbs("listing_bench", dir, config);
    bench::open_headless_screen();
    hotkeys.new_file_scan = stamp;
    const std::string dir_path = area_dir_path(config, areas[0]);

    std::vector<double> first, end, floor;
    std::vector<unsigned char> buffer(32768 * dir_record_size);
    for (int i = 0; i <= runs; ++i) {
        floor.push_back(bench::millis([&] {
            pf_file f = pf_open(dir_path, pf_mode::read_only);
            if (!f || pf_read(f, buffer.data(), buffer.size()) <= 0) std::exit(1);
        }));
        stamps.clear();
        headless_push_keys({key::N, key::end, key::N, key::esc});
        int16_t w = -1;
        const auto t0 = clock_type::now();
        const int16_t got = list_area_files(config, areas.data(), 0, &w, 1, 0, 1);
        wn_delw(w);
        if (got != pick_escape || stamps.size() != 2) {
            std::fprintf(stderr, "listing_bench: the listing did not run as scripted\n");
            return 1;
        }
        if (i == 0) continue;  // warm-up
        first.push_back(ms(t0, stamps[0]));
        end.push_back(ms(stamps[0], stamps[1]));
    }
    const double f = bench::median(floor), a = bench::median(first), e = bench::median(end);
    std::printf("floor (one read of the 32767-record .dir): %.2f ms\n", f);
    std::printf("first screen: %.2f ms  (%.1f x the floor; goal <= 20 ms)\n", a, a / f);
    std::printf("End:          %.2f ms  (%.1f x the floor; goal <= 20 ms)\n", e, e / f);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const long idle = peak_kb(self, dir, "--idle"), listed = peak_kb(self, dir, "--list");
    std::printf("peak resident memory: %.1f MB listing the area to its end (%.1f MB without the listing; "
                "goal <= 16 MB)\n",
                listed / 1024.0, idle / 1024.0);
    std::filesystem::remove_all(dir);
    return listed < 0 || idle < 0 ? 1 : 0;
}
