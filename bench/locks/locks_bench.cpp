// locks_bench [DIR]: the cost of the locks and of the check for files other
// programs have open, as a ratio against the same work with both switched
// off (the test switch pf_lock_checks_enabled):
//   - Sort Files(ALL) over 64 areas of 5,000 records each (every area's
//     .dir file in no order, so that each is sorted and replaced);
//   - one upload insertion into an area of 32,000 records.
// Each with the checks on where the kernel answers (the write lease: this
// user owns the files) and with the answer from the scan of /proc. The
// modes take turns round by round so that drift of the disk hits all alike.
// Works in a scratch directory under DIR (default: the system's temporary
// directory).
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/insert_record.h"
#include "app/bbsdata/sort_records.h"
#include "bench/bench_util.h"
#include "platform/bbs_lock.h"
#include "platform/open_check.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int areas = 64, per_area = 5000, big_area = 32000;

std::vector<unsigned char> unsorted_image(int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> image((static_cast<std::size_t>(count) + 1) * dir_record_size);
    for (auto &b : image) b = static_cast<unsigned char>(rng());
    dir_header header;
    std::copy_n(image.begin(), dir_record_size, header.bytes.begin());
    header.set_file_count(static_cast<std::uint32_t>(count));
    std::copy_n(header.bytes.begin(), dir_record_size, image.begin());
    for (int n = 1; n <= count; ++n) {
        file_record r;
        std::copy_n(image.begin() + n * dir_record_size, dir_record_size, r.bytes.begin());
        char name[16];
        std::snprintf(name, sizeof name, "F%07u.ZIP", static_cast<unsigned>(rng() % 10000000));
        r.set_filename(name);
        std::copy_n(r.bytes.begin(), dir_record_size, image.begin() + n * dir_record_size);
    }
    return image;
}

enum class mode { off, lease, proc };
const char *const mode_names[] = {"checks off", "lease", "/proc"};

void set_mode(mode m) {
    pf_lock_checks_enabled(m != mode::off);
    pf_open_check_proc_only(m == mode::proc);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string dir = bench::fresh_dir("locks_bench", argc > 1 ? argv[1] : "");
    config_record config;
    config.set_datadir(dir + "/");
    std::vector<directory_record> table(areas + 1);
    std::vector<std::vector<unsigned char>> images;
    for (int a = 0; a <= areas; ++a) {
        char name[16];
        std::snprintf(name, sizeof name, "AREA%02d", a);
        table[static_cast<std::size_t>(a)].set_filename(name);
        table[static_cast<std::size_t>(a)].set_path(dir + "/");
        if (a < areas) images.push_back(unsorted_image(per_area, static_cast<std::uint32_t>(a)));
    }
    const std::string big = area_dir_path(config, table[areas]);
    bench::put("locks_bench", big, unsorted_image(big_area, 99));

    const int rounds = 11, insert_rounds = 41;
    std::vector<double> sort_ms[3], insert_ms[3];
    for (int r = 0; r < rounds; ++r) {
        for (mode m : {mode::off, mode::lease, mode::proc}) {
            for (int a = 0; a < areas; ++a) bench::put("locks_bench", area_dir_path(config, table[static_cast<std::size_t>(a)]), images[static_cast<std::size_t>(a)]);
            set_mode(m);
            sort_ms[static_cast<int>(m)].push_back(bench::millis([&] {
                for (int a = 0; a < areas; ++a) {
                    change_plan plan(table.data(), areas + 1);
                    plan_sort_records(plan, 0, 0, a, sort_by_name);
                    if (apply_plan(config, plan).steps[0].code != step_result::done) std::exit(2);
                }
            }));
            set_mode(mode::off);
        }
    }
    for (int r = 0; r < insert_rounds; ++r) {
        for (mode m : {mode::off, mode::lease, mode::proc}) {
            char name[16];
            std::snprintf(name, sizeof name, "U%02d%d.ZIP", r, static_cast<int>(m));
            change_plan plan(table.data(), areas + 1);
            plan_insert_record(plan, 0, 0, areas, new_upload_record(config, table[areas], name, "New"));
            set_mode(m);
            insert_ms[static_cast<int>(m)].push_back(bench::millis([&] {
                if (apply_plan(config, plan).steps[0].code != step_result::done) std::exit(2);
            }));
            set_mode(mode::off);
        }
    }

    std::printf("Sort Files(ALL), %d areas x %d records, median of %d runs\n", areas, per_area, rounds);
    const double sort_off = bench::median(sort_ms[0]), insert_off = bench::median(insert_ms[0]);
    const double sort_min_off = *std::min_element(sort_ms[0].begin(), sort_ms[0].end());
    for (int m = 0; m < 3; ++m) {
        const double least = *std::min_element(sort_ms[m].begin(), sort_ms[m].end());
        std::printf("  %-11s %9.1f ms  ratio %.3f   (fastest run %.1f ms, ratio %.3f)\n", mode_names[m],
                    bench::median(sort_ms[m]), bench::median(sort_ms[m]) / sort_off, least, least / sort_min_off);
    }
    std::printf("One upload insertion into %d records, median of %d runs\n", big_area, insert_rounds);
    for (int m = 0; m < 3; ++m)
        std::printf("  %-11s %9.2f ms  ratio %.3f\n", mode_names[m], bench::median(insert_ms[m]),
                    bench::median(insert_ms[m]) / insert_off);
    std::filesystem::remove_all(dir);
    return 0;
}
