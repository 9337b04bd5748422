// insert_bench [DIR]: times inserting one record at the front of an area of
// 32,000 records, as an upload's plan does it (under the file's lock, the
// file read whole, the new content written beside it, flushed and renamed
// over it) against one plain copy of the same .dir file (read and write, and
// read, write and fsync), in the same run. Works in a scratch directory
// under DIR (default: the system's temporary directory).
#include "app/change/change_apply.h"
#include "bench/bench_util.h"
#include "platform/file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int record_count = 32000;

std::vector<unsigned char> make_image() {
    std::mt19937 rng(1996);
    std::vector<unsigned char> image((record_count + 1) * dir_record_size);
    for (auto &b : image) b = static_cast<unsigned char>(rng());
    dir_header header;
    std::copy_n(image.begin(), dir_record_size, header.bytes.begin());
    header.set_file_count(record_count);
    std::copy_n(header.bytes.begin(), dir_record_size, image.begin());
    return image;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string dir = bench::fresh_dir("insert_bench", argc > 1 ? argv[1] : ""), path = dir + "/AREA.dir", copy = dir + "/COPY.dir";
    const auto image = make_image();
    const int rounds = 9;

    auto plain_copy = [&](bool flush) {
        bench::put("insert_bench", path, image);
        return bench::millis([&] {
            pf_file in = pf_open(path, pf_mode::read_only);
            std::vector<unsigned char> bytes(static_cast<std::size_t>(pf_length(in)));
            pf_read(in, bytes.data(), bytes.size());
            pf_file out = pf_open(copy, pf_mode::write_truncate);
            pf_write(out, bytes.data(), bytes.size());
            if (flush) ::fsync(out.fd);
        });
    };
    file_record fresh;
    fresh.set_filename("NEWFILE .ZIP");
    fresh.set_description("The record put in front");
    config_record config;
    config.set_datadir(dir + "/");
    directory_record area;
    area.set_filename("AREA");
    change_plan plan(&area, 1);
    plan_insert_record(plan, 0, 0, 0, fresh);
    auto insert = [&] {
        bench::put("insert_bench", path, image);
        return bench::millis([&] {
            if (apply_plan(config, plan).steps[0].code != step_result::done)
                std::fprintf(stderr, "insert_bench: insertion failed\n");
        });
    };

    std::vector<double> plain, flushed, inserted;
    for (int r = 0; r < rounds; ++r) {
        plain.push_back(plain_copy(false));
        flushed.push_back(plain_copy(true));
        inserted.push_back(insert());
    }
    const double p = bench::median(plain), f = bench::median(flushed), i = bench::median(inserted);
    std::printf("%d records, %zu bytes, median of %d runs\n", record_count, image.size(), rounds);
    std::printf("plain copy (read, write)            %8.2f ms\n", p);
    std::printf("plain copy (read, write, fsync)     %8.2f ms\n", f);
    std::printf("insert at the front (a plan)        %8.2f ms  = %.2f x plain copy, %.2f x with fsync\n", i, i / p,
                i / f);
    std::filesystem::remove_all(dir);
    return 0;
}
