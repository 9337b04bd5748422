// journal_bench [DIR [sort|move]]: what the journal adds to the two largest operations,
// each run with the journal on and with AMBREL_JOURNAL=off, alternately, on
// the same files: Sort Files(ALL) over 64 areas of 5,000 records (one plan
// per area, as the operation applies them) and a move of 1,000 files of
// 8 KiB from one area to another in one plan. Works in a scratch directory
// under DIR (default: the system's temporary directory).
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/journal/journal.h"
#include "app/journal/journal_store.h"
#include "app/change/file_plans.h"
#include "bench/bench_util.h"
#include "platform/directory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

// Here rounds counts the runs of each mode, so on_and_off does 14 in all.
constexpr int sort_areas = 64, sort_records = 5000, move_files = 1000, rounds = 7;

std::string padded(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.ZIP", n);
    return name;
}

// Builds a .dir image of random bytes, then overwrites just the fields that matter. Slot 0 is the
// header and record n starts at n * dir_record_size, hence count + 1 slots. With numbered set,
// record n is named padded(n), which matches the files the move puts on disk; otherwise the names
// are random, giving the sort something to do.
bytes make_dir_image(std::mt19937 &rng, int count, bool numbered) {
    bytes image(static_cast<std::size_t>(count + 1) * dir_record_size);
    for (auto &b : image) b = static_cast<unsigned char>(rng());
    dir_header h;
    std::copy_n(image.begin(), dir_record_size, h.bytes.begin());
    h.set_file_count(static_cast<std::uint32_t>(count));
    std::copy_n(h.bytes.begin(), dir_record_size, image.begin());
    for (int n = 1; n <= count; ++n) {
        file_record r;
        std::copy_n(image.begin() + n * dir_record_size, dir_record_size, r.bytes.begin());
        r.set_filename(numbered ? padded(n) : padded(static_cast<int>(rng() % 9000000)));
        r.set_flags(0);
        std::copy_n(r.bytes.begin(), dir_record_size, image.begin() + n * dir_record_size);
    }
    return image;
}

// The limit of 32,000 is above both the 5,000 records of the sort and the 1,000 of the move. The
// path is given with its closing slash.
directory_record area(const std::string &filename, const std::string &path) {
    directory_record a;
    a.set_name("Area " + filename);
    a.set_filename(filename);
    a.set_path(path);
    a.set_max_files(32000);
    return a;
}

// Writes the area table as the records' bytes back to back; a record's place in the vector is the
// area index that the plans use.
void write_dirs(const std::string &data, const std::vector<directory_record> &areas) {
    bytes b;
    for (const auto &a : areas) b.insert(b.end(), a.bytes.begin(), a.bytes.end());
    bench::put("journal_bench", data + "dirs.dat", b);
}

// All four are milliseconds; the fastest run stands beside the median.
struct figures {
    double on_median, off_median, on_min, off_min;
};

// Runs `work` with the journal on and off, in pairs whose order alternates
// (on-off, off-on), so that a drift in the machine's load falls on both.
template <class Setup, class Work> figures on_and_off(Setup setup, Work work, const config_record &config) {
    std::vector<double> on, off;
    for (int r = 0; r < 2 * rounds; ++r) {
        // For r = 0, 1, 2, 3 this gives on, off, off, on, and then repeats. With 14 runs each mode
        // gets seven.
        const bool journal = (r % 2 == 0) == (r / 2 % 2 == 0);
        // Runs outside the timed part, so writing the files again costs neither mode anything.
        setup();
        if (journal)
            ::unsetenv("AMBREL_JOURNAL");
        else
            ::setenv("AMBREL_JOURNAL", "off", 1);
        (journal ? on : off).push_back(bench::millis([&] {
            // Made after the variable is set and inside the timed part, so that opening and
            // closing the operation count as well. It outlives work(), which therefore runs
            // entirely within it.
            journal_operation op("bench", config);
            work();
        }));
    }
    ::unsetenv("AMBREL_JOURNAL");
    return {bench::median(on), bench::median(off), *std::min_element(on.begin(), on.end()),
            *std::min_element(off.begin(), off.end())};
}

// The percentages are relative to the run without the journal: 110 ms on against 100 ms off prints
// +10.0 %.
void report(const char *what, const figures &t) {
    std::printf("%-30s median: on %8.1f ms  off %8.1f ms  %+6.1f %%   fastest: on %8.1f  off %8.1f  %+6.1f %%\n", what,
                t.on_median, t.off_median, 100.0 * (t.on_median - t.off_median) / t.off_median, t.on_min, t.off_min,
                100.0 * (t.on_min - t.off_min) / t.off_min);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string dir = bench::fresh_dir("journal_bench", argc > 1 ? argv[1] : "");
    // Only "sort" and "move" leave something out; an empty or different word runs both parts.
    const std::string only = argc > 2 ? argv[2] : "";
    const std::string data = dir + "/data/";
    fs::create_directories(data);
    config_record config;
    config.set_datadir(data);
    // The fixed seed gives the same data on every start. The sort images are drawn even when only
    // the move runs, so the move's data does not depend on the chosen part.
    std::mt19937 rng(1996);

    // Sort Files(ALL): 64 areas of 5,000 unsorted records.
    std::vector<directory_record> areas;
    std::vector<bytes> images;
    for (int i = 0; i < sort_areas; ++i) {
        areas.push_back(area("AREA" + std::to_string(i), dir + "/files/"));
        images.push_back(make_dir_image(rng, sort_records, false));
    }
    write_dirs(data, areas);
    figures sort_times{};
    if (only != "move") sort_times = on_and_off(
        [&] {
            // A run leaves the areas sorted, so without this the later runs would sort records
            // already in order.
            for (int i = 0; i < sort_areas; ++i) bench::put("journal_bench", area_dir_path(config, areas[i]), images[i]);
        },
        [&] {
            for (int i = 0; i < sort_areas; ++i) {
                // Each area gets a plan of its own, though every plan is given the whole area
                // table; i selects the area to sort.
                change_plan plan(areas.data(), sort_areas);
                plan_sort_records(plan, 0, 0, i, 0);
                apply_plan(config, plan);
            }
        },
        config);
    // Clears what the sort runs left in the journal before the move is measured.
    pf_remove_tree(journal_root(config));

    // A move of 1,000 files of 8 KiB in one plan.
    const std::vector<directory_record> two = {area("SOURCE", dir + "/src/"), area("TARGET", dir + "/dst/")};
    // Replaces the table of 64 areas, so that index 0 is the source and 1 the target from here on.
    write_dirs(data, two);
    const bytes source_dir = make_dir_image(rng, move_files, true);
    // A header alone, all zero bytes: an area with no records.
    bytes empty_dir(dir_record_size);
    bytes content(8192);
    for (auto &b : content) b = static_cast<unsigned char>(rng());
    figures move_times{};
    if (only != "sort") move_times = on_and_off(
        [&] {
            // The work empties src into dst, so both trees are built anew for every run.
            fs::remove_all(dir + "/src");
            fs::remove_all(dir + "/dst");
            fs::create_directories(dir + "/src");
            fs::create_directories(dir + "/dst");
            for (int n = 1; n <= move_files; ++n) {
                // Varies the first byte so that neighbouring files differ; it wraps at 256, so
                // files 1 and 257 are equal.
                content[0] = static_cast<unsigned char>(n);
                bench::put("journal_bench", dir + "/src/" + padded(n), content);
            }
            bench::put("journal_bench", area_dir_path(config, two[0]), source_dir);
            bench::put("journal_bench", area_dir_path(config, two[1]), empty_dir);
            // The result is ignored because the file may well not exist.
            std::remove(area_ext_path(config, two[0]).c_str());
            std::remove(area_ext_path(config, two[1]).c_str());
        },
        [&] {
            change_plan plan(two.data(), 2);
            // n serves as item number, record number and file name, and starts at 1 because slot 0
            // of the image is the header.
            for (int n = 1; n <= move_files; ++n) {
                file_record r;
                std::copy_n(source_dir.begin() + n * dir_record_size, dir_record_size, r.bytes.begin());
                plan_move_file(plan, n, 0, 1, identity_of(r, static_cast<std::uint32_t>(n)));
            }
            const plan_result result = apply_plan(config, plan);
            // Each item is checked, since one file that did not move would make the run shorter
            // than the work it stands for. The check is part of the time in both modes.
            for (int n = 1; n <= move_files; ++n)
                if (!result.item_ok(plan, n)) {
                    std::fprintf(stderr, "journal_bench: file %d not moved\n", n);
                    std::exit(1);
                }
        },
        config);

    std::printf("%d runs each, journal on and off in alternating pairs\n", rounds);
    if (only != "move") report("Sort Files(ALL), 64 x 5,000", sort_times);
    if (only != "sort") report("move of 1,000 files of 8 KiB", move_times);
    pf_remove_tree(dir);
    return 0;
}
