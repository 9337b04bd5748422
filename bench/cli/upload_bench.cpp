// Times `ambrelutil upload` against floors measured in the same run.
//
// 1. `upload --all --dry-run` with nothing new on a generated BBS (by default
//    64 areas x 2000 records, half of the files on disk, all of them
//    recorded), against the I/O floor of the same looking: a find of the
//    download directories and a cat of every .dir file. Goal: ratio <= 2.
// 2. `upload AREA --diz` of 1000 new zip archives, each with a FILE_ID.DIZ,
//    into one area of 2000 records, against the floor of the same work done
//    once by hand in this process: the 1000 description reads
//    (read_archive_desc) and one gathered rewrite of the area's .dir and
//    .EXT with all the new records and entries (pf_replace_file). The area's
//    files are put back before every run. Goal: ratio <= 1.5.
//
//   upload_bench [AREAS RECORDS NEW RUNS]
#include "app/archive_desc/desc_map.h"
#include "app/archive_desc/desc_reader.h"
#include "bench/bench_util.h"
#include "bench/large_bbs.h"
#include "platform/safe_replace.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/sample_bbs.h"
#include "tools/samplebbs/scratch_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using bench::run;
using bench::run_figures;

using bench::best_of;
using bench::seconds_since;

int main(int argc, char **argv) {
    const int records = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int fresh = argc > 3 ? std::atoi(argv[3]) : 1000;
    int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    if (runs < 1) runs = 1;
    const std::string dir = bench::generated_bbs("upload-bench", argc, argv);
    const std::string util = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";

    // 1. Nothing new, every area, dry run.
    {
        char a0[] = "ambrelutil", a1[] = "upload", a2[] = "--all", a3[] = "--dry-run";
        char *util_argv[] = {a0, a1, a2, a3, nullptr};
        char s0[] = "sh", s1[] = "-c", s2[] = "find FILES > floor.lst && cat DATA/*.dir > floor.out";
        char *floor_argv[] = {s0, s1, s2, nullptr};
        run(dir, "/bin/sh", floor_argv);
        run(dir, util.c_str(), util_argv);
        double floor_best = 1e9, util_best = 1e9;
        for (int i = 0; i < runs; ++i) {
            run_figures f = run(dir, "/bin/sh", floor_argv);
            run_figures u = run(dir, util.c_str(), util_argv);
            if (f.status != 0 || u.status != 0) {
                std::fprintf(stderr, "upload_bench: a run failed (floor %d, upload %d)\n", f.status, u.status);
                return 1;
            }
            floor_best = std::min(floor_best, f.seconds);
            util_best = std::min(util_best, u.seconds);
        }
        std::printf("upload --all --dry-run, nothing new, %s areas x %d:\n", argc > 1 ? argv[1] : "64", records);
        std::printf("  I/O floor (find FILES + cat every .dir): %.3f s\n", floor_best);
        std::printf("  ambrelutil upload --all --dry-run:       %.3f s\n", util_best);
        std::printf("  ratio: %.2f  (goal <= 2)\n", util_best / floor_best);
    }

    // 2. `fresh` new archives with descriptions into area 1.
    {
        const std::string area_dir = dir + "/FILES/AREA01/";
        std::vector<std::string> names;
        for (int i = 0; i < fresh; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "N%07d.ZIP", i);
            names.push_back(name);
            const std::string diz = "New archive number " + std::to_string(i) +
                                    "\r\nIts second line.\r\nAnd a third one.\r\n";
            write_whole_file(area_dir + name, stored_zip({{"FILE_ID.DIZ", diz}, {"PROGRAM.EXE", std::string(4000, 'x')}},
                                                         946771200));
        }
        const std::string dir_file = dir + "/DATA/AREA01.dir", ext_file = dir + "/DATA/AREA01.EXT";
        const std::string dir_bytes = read_whole_file(dir_file);
        const bool had_ext = std::filesystem::exists(ext_file);
        const std::string ext_bytes = had_ext ? read_whole_file(ext_file) : std::string();
        auto put_back = [&] {
            write_whole_file(dir_file, dir_bytes);
            if (had_ext)
                write_whole_file(ext_file, ext_bytes);
            else
                std::filesystem::remove(ext_file);
        };

        // The floor: the description reads, then one rewrite of each file
        // with everything new in it.
        const double floor_best = best_of(runs, [&] {
            put_back();
            const auto t0 = std::chrono::steady_clock::now();
            std::string new_dir = dir_bytes.substr(0, dir_record_size), new_ext = ext_bytes;
            std::string front;
            for (const std::string &name : names) {
                const desc_read d = read_archive_desc(area_dir + name);
                const std::optional<desc_fields> f = desc_fields_of(d.text);
                if (!f) std::exit(1);
                file_record r = make_file_record(name, f->description, "Sysop #1", 4000, 946771200);
                front.insert(0, reinterpret_cast<const char *>(r.bytes.data()), r.bytes.size());
                new_ext += ext_entry_bytes(r.filename(), f->extended);
            }
            new_dir += front;
            new_dir += dir_bytes.substr(dir_record_size);
            if (!pf_replace_file(dir_file, new_dir.data(), new_dir.size()) ||
                !pf_replace_file(ext_file, new_ext.data(), new_ext.size()))
                std::exit(1);
            return seconds_since(t0);
        });
        char a0[] = "ambrelutil", a1[] = "upload", a2[] = "1", a3[] = "--diz", a4[] = "--mask", a5[] = "N*.ZIP";
        char *util_argv[] = {a0, a1, a2, a3, a4, a5, nullptr};
        const double util_best = best_of(runs, [&] {
            put_back();
            run_figures u = run(dir, util.c_str(), util_argv);
            if (u.status != 0) {
                std::fprintf(stderr, "upload_bench: upload exited %d\n", u.status);
                std::exit(1);
            }
            return u.seconds;
        });
        std::printf("upload of %d new archives with --diz into an area of %d records:\n", fresh, records);
        std::printf("  floor (%d description reads + one rewrite): %.3f s\n", fresh, floor_best);
        std::printf("  ambrelutil upload --diz:                    %.3f s\n", util_best);
        std::printf("  ratio: %.2f  (goal <= 1.5)\n", util_best / floor_best);
    }
    if (!std::getenv("UPLOAD_BENCH_KEEP"))
        std::filesystem::remove_all(dir);
    else
        std::printf("kept %s\n", dir.c_str());
    return 0;
}
