// screen_bench [AREAS R1 R2 R3 RUNS]: the full-screen operations as the
// operator runs them, through the headless device with keys, on generated
// BBSes of AREAS areas (default 4) of R1, R2 and R3 records (default 1,000,
// 4,000 and 16,000), half of the recorded files on disk; each against its
// floor in the same run (median of RUNS runs, default 3):
//
//   move          Move Files: area 1, 1,000 records tagged in its listing
//                 (Space, Down...), Enter, then area 2 as the target of each.
//                 Timed: the answers and the move after them (the whole run
//                 less the same run whose first answer is Esc, which moves
//                 nothing). Floor: one fsynced copy of both .dir files plus
//                 an fsynced copy of each moved file on disk.
//   first offer   Upload Files: area 1, the mask, until the first of 1,000 new
//                 files (named to sort last) is offered. Floor: one listing
//                 of the download directory and one read of the .dir file,
//                 in this process.
//
// At the end, the growth of each from the smallest size to the largest
// (the exponent of time against records: 0 is flat, 1 linear).
#include "bench/floor_files.h"
#include "app/bbsdata/dir_image.h"
#include "app/fileops/move.h"
#include "app/fileops/upload.h"
#include "bench/bench_util.h"
#include "bench/headless_screen.h"
#include "bench/large_bbs.h"
#include "window/device/key_words.h"
#include "tools/samplebbs/bbs_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int batch = 1000;

using bench::fsynced_copy;
using bench::listing;
using bench::slurp;

struct figures {
    double move = 0, move_floor = 0, offer = 0, offer_floor = 0;
};

figures measure_size(int areas_wanted, int records, int runs) {
    figures out;
    const std::string dir = bench::generated_bbs("screen-bench", areas_wanted, records);
    config_record config;
    std::vector<directory_record> areas = bench::enter_bbs("screen_bench", dir, config);
    const auto count = static_cast<int16_t>(areas.size());
    const std::string source_files = "FILES/AREA01/", target_files = "FILES/AREA02/";
    const std::vector<unsigned char> source_dir = slurp("DATA/AREA01.dir"), target_dir = slurp("DATA/AREA02.dir");
    const std::set<std::string> source_listing = listing(source_files), target_listing = listing(target_files);
    std::map<std::string, std::string> on_disk;  // upper-case name -> name on disk
    for (const std::string &n : source_listing) {
        std::string upper = n;
        for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        on_disk[upper] = n;
    }
    auto put_back = [&] {
        for (const std::string &n : listing(target_files))
            if (!target_listing.count(n)) {
                std::string upper = n;
                for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                auto it = on_disk.find(upper);
                fs::rename(target_files + n, source_files + (it == on_disk.end() ? n : it->second));
            }
        bench::put("screen_bench", "DATA/AREA01.dir", source_dir);
        bench::put("screen_bench", "DATA/AREA02.dir", target_dir);
        fs::remove_all("DATA/.ambrel-journal");
    };

    // The tags: every (records / 1,000)-th record from the first, and the
    // files of those on disk.
    const int stride = records / batch;
    std::vector<std::string> moved_on_disk;
    std::vector<std::uint16_t> tagging{key::home, key::enter, key::home};
    for (int i = 0; i < batch; ++i) {
        tagging.push_back(key::space);
        for (int k = 0; k < stride && i + 1 < batch; ++k) tagging.push_back(key::down);
        char name[32];
        std::snprintf(name, sizeof name, "A00%05d.ZIP", i * stride);
        if (auto it = on_disk.find(name); it != on_disk.end()) moved_on_disk.push_back(it->second);
    }
    tagging.push_back(key::enter);
    std::vector<std::uint16_t> answering = tagging, leaving = tagging;
    for (int i = 0; i < batch; ++i) answering.insert(answering.end(), {key::home, key::down, key::enter});
    leaving.push_back(key::esc);

    std::vector<double> moves, move_floors, offers, offer_floors;
    for (int r = 0; r < runs; ++r) {
        put_back();
        headless_push_keys(leaving);
        const double questions = bench::millis([&] { move_tagged_files(config, areas.data(), count); });
        if (headless_keys_left() != 0 || dir_image{slurp("DATA/AREA02.dir")}.count() != target_dir.size() / dir_record_size - 1)
            std::fprintf(stderr, "screen_bench: the run without answers left keys or moved files\n");
        headless_push_keys(answering);
        const double whole = bench::millis([&] { move_tagged_files(config, areas.data(), count); });
        if (headless_keys_left() != 0 || dir_image{slurp("DATA/AREA02.dir")}.count() != target_dir.size() / dir_record_size - 1 + batch)
            std::fprintf(stderr, "screen_bench: the move did not move %d files\n", batch);
        moves.push_back(whole - questions);
        move_floors.push_back(bench::millis([&] {
            fsynced_copy("DATA/AREA01.dir", "DATA/floor1.copy");
            fsynced_copy("DATA/AREA02.dir", "DATA/floor2.copy");
            for (const std::string &n : moved_on_disk) fsynced_copy(target_files + n, target_files + n + ".copy");
        }));
        for (const std::string &n : moved_on_disk) fs::remove(target_files + n + ".copy");
    }
    put_back();
    fs::remove("DATA/floor1.copy");
    fs::remove("DATA/floor2.copy");

    for (int i = 0; i < batch; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ZZ%06d.ZIP", i);
        write_whole_file(source_files + name, "PK");
    }
    for (int r = 0; r < runs; ++r) {
        headless_push_keys({key::home, key::enter, key::enter});  // the area, the mask; Esc at the offer
        offers.push_back(bench::millis([&] { upload_to_area(config, areas.data(), count); }));
        if (headless_keys_left() != 0 || dir_image{slurp("DATA/AREA01.dir")}.count() != source_dir.size() / dir_record_size - 1)
            std::fprintf(stderr, "screen_bench: the upload did not stop at its first offer\n");
        offer_floors.push_back(bench::millis([&] {
            if (listing(source_files).empty() || slurp("DATA/AREA01.dir").empty()) std::exit(1);
        }));
    }
    out = {bench::median(moves), bench::median(move_floors), bench::median(offers), bench::median(offer_floors)};
    std::printf("%d areas x %d records:\n", areas_wanted, records);
    std::printf("  move of %d tagged, after the tagging  %9.1f ms   floor %8.1f ms   = %6.2f x   %.3f ms a file\n",
                batch, out.move, out.move_floor, out.move / out.move_floor, out.move / batch);
    std::printf("  upload, to the first offer            %9.1f ms   floor %8.1f ms   = %6.2f x\n", out.offer,
                out.offer_floor, out.offer / out.offer_floor);
    std::fflush(stdout);
    if (::chdir("/") != 0) std::exit(1);
    fs::remove_all(dir);
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    const int areas = argc > 1 ? std::atoi(argv[1]) : 4;
    const std::vector<int> sizes{argc > 2 ? std::atoi(argv[2]) : 1000, argc > 3 ? std::atoi(argv[3]) : 4000,
                                 argc > 4 ? std::atoi(argv[4]) : 16000};
    const int runs = std::max(1, argc > 5 ? std::atoi(argv[5]) : 3);
    if (areas < 2 || sizes[0] < batch) {
        std::fprintf(stderr, "usage: screen_bench [AREAS>=2 R1>=%d R2 R3 RUNS]\n", batch);
        return 2;
    }
    bench::open_headless_screen();
    std::printf("median of %d runs\n", runs);
    std::vector<figures> all;
    for (int records : sizes) all.push_back(measure_size(areas, records, runs));
    const double span = std::log(static_cast<double>(sizes.back()) / sizes.front());
    std::printf("growth from %d to %d records (time ~ records^k):\n", sizes.front(), sizes.back());
    std::printf("  move        k = %5.2f   floor k = %5.2f\n", std::log(all.back().move / all.front().move) / span,
                std::log(all.back().move_floor / all.front().move_floor) / span);
    std::printf("  first offer k = %5.2f   floor k = %5.2f\n", std::log(all.back().offer / all.front().offer) / span,
                std::log(all.back().offer_floor / all.front().offer_floor) / span);
    return 0;
}
