// commands_bench [AREAS R1 R2 R3 RUNS]: the ambrelutil binary as a sysop runs
// it, on generated BBSes of AREAS areas (default 8) of R1, R2 and R3 records
// (default 1,000, 4,000 and 16,000), half of the recorded files on disk, each
// command against its floor measured in the same run (median of RUNS runs,
// default 3):
//
//   move 1,000        ambrelutil move 1 NAME... --to 2; floor: one fsynced
//                     copy of both .dir files plus an fsynced copy of each
//                     moved file on disk
//   delete 1,000      ambrelutil delete 1 NAME...; floor: one fsynced copy of
//                     the area's .dir
//   upload 1,000      ambrelutil upload 1 --mask N*.ZIP of 1,000 new files;
//                     floor: a listing of the directory, a read of every
//                     .dir (the duplicate check) and one fsynced rewrite of
//                     the area's .dir with the new records
//   upload --diz      the same with --diz; the floor adds the archives' reads
//   check             ambrelutil check; floor: find FILES, cat every .dir
//   upload --all -n   ambrelutil upload --all --dry-run, nothing new; the
//                     same floor
//   check --content   ambrelutil check --content; floor: find FILES, cat
//                     every .dir and every download file
//
// For each size it prints the times, floors, ratios and the peak resident
// memory of the command; at the end the growth of each command from the
// smallest size to the largest (the exponent of time against records: 1 is
// linear) and of the cost per moved file.
#include "bench/floor_files.h"
#include "app/archive_desc/desc_map.h"
#include "app/archive_desc/desc_reader.h"
#include "bench/bench_util.h"
#include "bench/large_bbs.h"
#include "platform/safe_replace.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/scratch_dir.h"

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

std::string upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One command's figures at one size: medians in seconds, peak memory in KB.
struct figures {
    double seconds = 0, floor = 0;
    long rss_kb = 0;
};

struct size_result {
    int records = 0;
    std::map<std::string, figures> by_command;
};

const char *const command_order[] = {"move 1,000",      "delete 1,000", "upload 1,000",   "upload --diz",
                                     "check",           "upload --all --dry-run",        "check --content"};

// Runs the command `runs` times with `before` ahead of each run (not timed)
// and `floor` after it (timed in this process); the medians.
template <class Before, class Floor>
figures measure(const std::string &dir, const std::string &util, std::vector<std::string> args, int runs,
                Before &&before, Floor &&floor, bool any_status = false) {
    std::vector<char *> argv;
    args.insert(args.begin(), "ambrelutil");
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<double> t, f;
    long rss = 0;
    for (int r = 0; r < runs; ++r) {
        before();
        const bench::run_figures u = bench::run(dir, util.c_str(), argv.data());
        if (u.status != 0 && !(any_status && u.status == 3)) {
            std::fprintf(stderr, "commands_bench: ambrelutil %s exited %d\n", args[1].c_str(), u.status);
            std::exit(1);
        }
        t.push_back(u.seconds);
        rss = std::max(rss, u.max_rss_kb);
        f.push_back(bench::millis(floor) / 1000.0);
    }
    return {bench::median(t), bench::median(f), rss};
}

double shell_seconds(const std::string &dir, const std::string &command) {
    std::string s0 = "sh", s1 = "-c", s2 = command;
    char *argv[] = {s0.data(), s1.data(), s2.data(), nullptr};
    const bench::run_figures f = bench::run(dir, "/bin/sh", argv);
    if (f.status != 0) {
        std::fprintf(stderr, "commands_bench: %s failed\n", command.c_str());
        std::exit(1);
    }
    return f.seconds;
}

// The shell floors are children too: measured like the command, the median.
figures measure_against_shell(const std::string &dir, const std::string &util, const std::vector<std::string> &args,
                              int runs, const std::string &floor_command) {
    std::vector<double> f;
    figures fig = measure(dir, util, args, runs, [] {}, [&] { f.push_back(shell_seconds(dir, floor_command)); }, true);
    fig.floor = bench::median(f);
    return fig;
}

size_result measure_size(int areas, int records, int runs, const std::string &util) {
    size_result result;
    result.records = records;
    const std::string dir = bench::generated_bbs("commands-bench", areas, records);
    const std::string data = dir + "/DATA/", source_files = dir + "/FILES/AREA01/", target_files = dir + "/FILES/AREA02/";
    const std::string journal = data + ".ambrel-journal";
    const std::vector<unsigned char> source_dir = slurp(data + "AREA01.dir"), target_dir = slurp(data + "AREA02.dir");
    const std::set<std::string> source_listing = listing(source_files), target_listing = listing(target_files);
    auto put_back_dirs = [&] {
        bench::put("commands_bench", data + "AREA01.dir", source_dir);
        bench::put("commands_bench", data + "AREA02.dir", target_dir);
        fs::remove_all(journal);
    };

    // 1,000 names spread over the source area, and which of them are on disk.
    std::vector<std::string> names;
    std::map<std::string, std::string> on_disk;  // upper-case name -> name on disk
    for (const std::string &n : source_listing) on_disk[upper(n)] = n;
    std::vector<std::string> moved_on_disk;
    for (int i = 0; i < batch; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "A%02d%05d.ZIP", 0, static_cast<int>(static_cast<long>(i) * records / batch));
        names.push_back(name);
        if (auto it = on_disk.find(name); it != on_disk.end()) moved_on_disk.push_back(it->second);
    }

    // move: the files go back to the source directory under their names after each run.
    auto put_back_move = [&] {
        for (const std::string &n : listing(target_files))
            if (!target_listing.count(n)) {
                auto it = on_disk.find(upper(n));
                fs::rename(target_files + n, source_files + (it == on_disk.end() ? n : it->second));
            }
        put_back_dirs();
    };
    std::vector<std::string> move_args{"move", "1"};
    move_args.insert(move_args.end(), names.begin(), names.end());
    move_args.insert(move_args.end(), {"--to", "2"});
    result.by_command["move 1,000"] = measure(
        dir, util, move_args, runs, put_back_move, [&] {
            fsynced_copy(data + "AREA01.dir", data + "floor1.copy");
            fsynced_copy(data + "AREA02.dir", data + "floor2.copy");
            for (const std::string &n : moved_on_disk) fsynced_copy(target_files + n, target_files + n + ".copy");
            for (const std::string &n : moved_on_disk) fs::remove(target_files + n + ".copy");
        });
    put_back_move();

    std::vector<std::string> delete_args{"delete", "1"};
    delete_args.insert(delete_args.end(), names.begin(), names.end());
    result.by_command["delete 1,000"] = measure(dir, util, delete_args, runs, put_back_dirs,
                                                [&] { fsynced_copy(data + "AREA01.dir", data + "floor1.copy"); });
    put_back_dirs();

    // 1,000 new archives, each with a description inside.
    std::vector<std::string> fresh;
    for (int i = 0; i < batch; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "N%07d.ZIP", i);
        fresh.push_back(name);
        write_whole_file(source_files + name,
                         stored_zip({{"FILE_ID.DIZ", "New archive " + std::to_string(i) + "\r\nIts second line.\r\n"},
                                     {"PROGRAM.EXE", std::string(2000, 'x')}},
                                    946771200));
    }
    // The floor of an upload: the listing, every .dir read, the new records
    // put in front of the area's and the whole written once, fsynced.
    auto upload_floor = [&](bool diz) {
        const std::set<std::string> here = listing(source_files);
        std::size_t bytes = 0;
        for (int a = 1; a <= areas; ++a) {
            char file[32];
            std::snprintf(file, sizeof file, "AREA%02d.dir", a);
            bytes += slurp(data + file).size();
        }
        std::string records;
        for (const std::string &n : fresh) {
            std::string description = "New upload";
            if (diz)
                if (const std::optional<desc_fields> f = desc_fields_of(read_archive_desc(source_files + n).text))
                    description = f->description;
            const file_record r = make_file_record(n, description, "Sysop #1", 2000, 946771200);
            records.append(reinterpret_cast<const char *>(r.bytes.data()), r.bytes.size());
        }
        std::string whole(reinterpret_cast<const char *>(source_dir.data()), dir_record_size);
        whole += records;
        whole.append(reinterpret_cast<const char *>(source_dir.data()) + dir_record_size, source_dir.size() - dir_record_size);
        if (here.empty() || bytes == 0 || !pf_replace_file(data + "floor1.copy", whole.data(), whole.size())) std::exit(1);
    };
    result.by_command["upload 1,000"] = measure(dir, util, {"upload", "1", "--mask", "N*.ZIP"}, runs, put_back_dirs,
                                                [&] { upload_floor(false); });
    result.by_command["upload --diz"] = measure(dir, util, {"upload", "1", "--diz", "--mask", "N*.ZIP"}, runs,
                                                put_back_dirs, [&] { upload_floor(true); });
    put_back_dirs();
    for (const std::string &n : fresh) fs::remove(source_files + n);
    fs::remove(data + "floor1.copy");
    fs::remove(data + "floor2.copy");

    result.by_command["check"] =
        measure_against_shell(dir, util, {"check"}, runs, "find FILES > floor.lst && cat DATA/*.dir > floor.out");
    result.by_command["upload --all --dry-run"] = measure_against_shell(
        dir, util, {"upload", "--all", "--dry-run"}, runs, "find FILES > floor.lst && cat DATA/*.dir > floor.out");
    result.by_command["check --content"] = measure_against_shell(
        dir, util, {"check", "--content"}, runs,
        "find FILES > floor.lst && cat DATA/*.dir > floor.out && find FILES -type f -exec cat {} + > floor.out");

    std::printf("%d areas x %d records:\n", areas, records);
    for (const char *c : command_order) {
        const figures &f = result.by_command[c];
        std::printf("  %-24s %9.1f ms   floor %8.1f ms   = %6.2f x   peak %7.1f MB\n", c, f.seconds * 1e3,
                    f.floor * 1e3, f.seconds / f.floor, f.rss_kb / 1024.0);
    }
    std::fflush(stdout);
    fs::remove_all(dir);
    return result;
}

}  // namespace

int main(int argc, char **argv) {
    const int areas = argc > 1 ? std::atoi(argv[1]) : 8;
    std::vector<int> sizes{argc > 2 ? std::atoi(argv[2]) : 1000, argc > 3 ? std::atoi(argv[3]) : 4000,
                           argc > 4 ? std::atoi(argv[4]) : 16000};
    const int runs = std::max(1, argc > 5 ? std::atoi(argv[5]) : 3);
    if (areas < 2 || sizes[0] < batch) {
        std::fprintf(stderr, "usage: commands_bench [AREAS>=2 R1>=%d R2 R3 RUNS]\n", batch);
        return 2;
    }
    const std::string util = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";
    std::printf("median of %d runs\n", runs);
    std::vector<size_result> results;
    for (int records : sizes) results.push_back(measure_size(areas, records, runs, util));

    std::printf("growth from %d to %d records (time ~ records^k; k = 1 is linear):\n", sizes.front(), sizes.back());
    const double span = std::log(static_cast<double>(sizes.back()) / sizes.front());
    for (const char *c : command_order) {
        const figures &a = results.front().by_command[c], &b = results.back().by_command[c];
        std::printf("  %-24s k = %5.2f   floor k = %5.2f\n", c, std::log(b.seconds / a.seconds) / span,
                    std::log(b.floor / a.floor) / span);
    }
    std::printf("  move: cost per file");
    for (const size_result &r : results)
        std::printf("  %.3f ms at %d", r.by_command.at("move 1,000").seconds * 1e3 / batch, r.records);
    std::printf("\n");
    return 0;
}
