// sort_bench [DIR]: times the sort of a .dir file of 32,767 records (random
// names, download counts and upload times drawn from small pools, so that
// equal keys abound), as a plan's sort step makes it, against one plain read
// and write of the same file, and the direct on-file procedure for
// comparison. Works in a scratch directory under DIR (default: the system's
// temporary directory).
#include "app/bbsdata/sort_records.h"
#include "app/change/change_apply.h"
#include "bench/bench_util.h"
#include "platform/file.h"
#include "tests/bbsdata/on_file_sort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int record_count = 32767;

std::vector<unsigned char> make_image(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> image((record_count + 1) * dir_record_size);
    for (auto &b : image) b = static_cast<unsigned char>(rng());
    dir_header header;
    std::copy_n(image.begin(), dir_record_size, header.bytes.begin());
    header.set_file_count(record_count);
    std::copy_n(header.bytes.begin(), dir_record_size, image.begin());
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string base, ext;
        for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k) base += letters[rng() % 38];
        for (int k = 0, n = static_cast<int>(rng() % 4); k < n; ++k) ext += letters[rng() % 26];
        base.resize(8, ' ');
        ext.resize(3, ' ');
        names.push_back(base + "." + ext);
    }
    for (int n = 1; n <= record_count; ++n) {
        file_record r;
        std::copy_n(image.begin() + n * dir_record_size, dir_record_size, r.bytes.begin());
        r.set_filename(names[rng() % names.size()]);
        r.set_times_downloaded(static_cast<std::uint16_t>(rng() % 64));
        r.set_upload_time(820454400u + static_cast<std::uint32_t>(rng() % 2000) * 86400u);
        std::copy_n(r.bytes.begin(), dir_record_size, image.begin() + n * dir_record_size);
    }
    return image;
}

// The inode of a host path (a rewritten file has a new one), 0 when none.
ino_t bench_inode(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string dir = bench::fresh_dir("sort_bench", argc > 1 ? argv[1] : ""), path = dir + "/AREA.dir", copy = dir + "/COPY.dir";
    const auto image = make_image(1996);
    const int rounds = 7;

    // One plain read and write of the same file, with and without the
    // flush to disk that the sort's safe write-back does.
    auto read_write = [&](bool flush) {
        bench::put("sort_bench", path, image);
        return bench::millis([&] {
            pf_file in = pf_open(path, pf_mode::read_only);
            std::vector<unsigned char> bytes(static_cast<std::size_t>(pf_length(in)));
            pf_read(in, bytes.data(), bytes.size());
            pf_file out = pf_open(copy, pf_mode::write_truncate);
            pf_write(out, bytes.data(), bytes.size());
            if (flush) ::fsync(out.fd);
        });
    };
    std::vector<double> plain, flushed;
    for (int r = 0; r < rounds; ++r) plain.push_back(read_write(false));
    for (int r = 0; r < rounds; ++r) flushed.push_back(read_write(true));

    std::printf("%d records, %zu bytes, median of %d runs\n", record_count, image.size(), rounds);
    std::printf("plain read and write          %8.2f ms\n", bench::median(plain));
    std::printf("plain read, write and fsync   %8.2f ms\n", bench::median(flushed));

    config_record config;
    config.set_datadir(dir + "/");
    directory_record area;
    area.set_filename("AREA");
    const char *order_names[] = {"by name", "by downloads", "by upload time"};
    for (std::int16_t order = 0; order <= 2; ++order) {
        change_plan plan(&area, 1);
        plan_sort_records(plan, 0, 0, 0, order);
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            bench::put("sort_bench", path, image);
            const ino_t before = bench_inode(path);
            times.push_back(bench::millis([&] {
                if (apply_plan(config, plan).steps[0].code != step_result::done)
                    std::fprintf(stderr, "sort_bench: the sort failed\n");
            }));
            if (bench_inode(path) == before) std::fprintf(stderr, "sort_bench: not sorted\n");
        }
        double t = bench::median(times);
        std::printf("sort %-16s         %8.2f ms  = %.2f x plain, %.2f x with fsync\n", order_names[order], t,
                    t / bench::median(plain), t / bench::median(flushed));
    }

    // The direct procedure on the file, once for each order.
    for (std::int16_t order = 0; order <= 2; ++order) {
        bench::put("sort_bench", path, image);
        double t = bench::millis([&] { on_file::sort_file(path, order); });
        std::printf("on-file sort %-16s %8.2f ms  = %.0f x plain\n", order_names[order], t, t / bench::median(plain));
    }

    std::filesystem::remove_all(dir);
    return 0;
}
