// largeops_bench [DIR [PART]]: the operations on large areas against the I/O floor
// of the same work, measured in the same run on BBSes that the sample
// generator writes under DIR (default: the system's temporary directory):
//
// The scans' floor is measured in process (a readdir of each directory, a
// read of each .dir file) and, as the master list's benchmark does, as the
// commands find and cat.
//
//   upload scan   one area of 30,000 records, 16,000 of their files on disk
//                 and 1,000 new files that sort last; the time until the
//                 first new file is offered, against one listing of the
//                 directory plus one read of the .dir file
//   upload (ALL)  64 areas of 5,000 records, half of their files on disk,
//                 nothing new; the scan of every area, against a listing of
//                 every download directory plus a read of every .dir file
//   move          1,000 tagged records from an area of 32,767 records into
//                 one of 31,767 (which ends with 32,767: no area takes more),
//                 answers gathered into one plan and carried out; against one
//                 fsynced copy of the two .dir files
//   delete        1,000 tagged records out of an area of 32,767; against
//                 one fsynced copy of its .dir file
//
// The operations run below the file listing: their answers are given to
// the plan building and apply functions directly. Each figure is the median
// of several warm runs; the ratio is printed beside it.
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_load.h"
#include "app/bbsdata/record_identity.h"
#include "app/change/file_plans.h"
#include "app/fileops/upload.h"
#include "bench/bench_util.h"
#include "platform/file.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/sample_bbs.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"
#include "window/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int rounds = 5;

void generate(const std::string &dir, int areas, int records, int present) {
    sample_options o;
    o.areas = areas;
    o.records = records;
    o.present_percent = present;
    std::string error;
    if (!generate_sample_bbs(dir, o, error)) {
        std::fprintf(stderr, "largeops_bench: %s\n", error.c_str());
        std::exit(1);
    }
}

std::vector<unsigned char> slurp(const std::string &path) {
    std::vector<unsigned char> bytes;
    pf_file f = pf_open(path, pf_mode::read_only);
    bytes.resize(static_cast<std::size_t>(pf_length(f)));
    if (!bytes.empty()) pf_read(f, bytes.data(), bytes.size());
    return bytes;
}

// One listing of a directory: every name, as readdir gives it.
std::size_t list_dir(const std::string &dir) {
    std::size_t n = 0;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (struct dirent *e = ::readdir(d)) n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

// A copy of each file beside it, flushed to the disk.
void fsynced_copy(const std::vector<std::string> &paths) {
    for (const std::string &p : paths) {
        const std::vector<unsigned char> bytes = slurp(p);
        pf_file out = pf_open(p + ".copy", pf_mode::write_truncate);
        pf_write(out, bytes.data(), bytes.size());
        ::fsync(out.fd);
    }
}

void ratio_line(const char *what, double t, double floor, double goal) {
    std::printf("%-44s %9.2f ms   floor %9.2f ms   = %.2f x (goal <= %.0f x)\n", what, t, floor, t / floor, goal);
}

// The same floor as the commands the master list's benchmark takes for it
// (find of the directories, cat of the .dir files), run through the shell.
double command_floor(const std::string &command) {
    return bench::millis([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "largeops_bench: %s failed\n", command.c_str());
    });
}

void command_line(const char *what, double t, double floor) {
    std::printf("%-44s %9.2f ms   find + cat %6.2f ms   = %.2f x\n", what, t, floor, t / floor);
}

// The BBS of the current directory, with the window library on the headless
// device: every list or box that asks meets Esc.
struct bbs_session {
    config_record config;
    std::vector<directory_record> areas;
    int16_t count = 0;

    bbs_session() {
        if (!load_config(config)) std::exit(1);
        count = static_cast<int16_t>(load_area_table(config, areas));
        areas.resize(64);
    }
};

void open_screen() {
    static bool open = false;
    if (open) return;
    dev_open_headless();
    headless_set_exhausted_key(key::esc);
    wn_default_scroll = 2;
    if (wn_init() != 0) std::exit(4);
    open = true;
}

// The area's scan until it offers a file (or ends); returns the answer.
int16_t scan_area(bbs_session &s, int16_t area) {
    const int16_t files = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 80});
    wn_openw(files);
    int16_t answer = -2;
    upload_area_files(s.config, area, s.areas.data(), &answer, 1, "*.*", files, s.count);
    wn_delw(files);
    return answer;
}

void upload_scan(const std::string &base) {
    const std::string dir = base + "/upload";
    generate(dir, 1, 30000, 53);
    const std::string download = dir + "/FILES/AREA01";
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/zz%06d.zip", i);
        write_whole_file(download + name, "PK");
    }
    if (::chdir(dir.c_str()) != 0) std::exit(1);
    bbs_session s;
    open_screen();
    std::printf("upload scan: %zu files on disk, %u records\n", list_dir(download),
                dir_image{slurp("DATA/AREA01.dir")}.count());
    std::vector<double> scan, floor, commands;
    for (int r = 0; r < rounds; ++r) {
        scan.push_back(bench::millis([&] {
            if (scan_area(s, 0) != -1) std::fprintf(stderr, "largeops_bench: no file was offered\n");
        }));
        floor.push_back(bench::millis([&] {
            list_dir(download);
            slurp("DATA/AREA01.dir");
        }));
        commands.push_back(command_floor("find FILES/AREA01 -type f >/dev/null && cat DATA/AREA01.dir >/dev/null"));
    }
    ratio_line("upload scan, to the first new file", bench::median(scan), bench::median(floor), 2);
    command_line("  the same against the commands", bench::median(scan), bench::median(commands));
}

void upload_all(const std::string &base) {
    const std::string dir = base + "/all";
    generate(dir, 64, 5000, 50);
    if (::chdir(dir.c_str()) != 0) std::exit(1);
    bbs_session s;
    open_screen();
    std::vector<double> scan, floor, commands;
    for (int r = 0; r < rounds; ++r) {
        commands.push_back(command_floor("find FILES -type f >/dev/null && cat DATA/*.dir >/dev/null"));
        scan.push_back(bench::millis([&] {
            for (int16_t a = 0; a < s.count; ++a)
                if (scan_area(s, a) == -1) std::fprintf(stderr, "largeops_bench: a file was offered\n");
        }));
        floor.push_back(bench::millis([&] {
            for (int16_t a = 0; a < s.count; ++a) {
                char tag[16];
                std::snprintf(tag, sizeof tag, "AREA%02d", a + 1);
                list_dir(std::string("FILES/") + tag);
                slurp(std::string("DATA/") + tag + ".dir");
            }
        }));
    }
    ratio_line("Upload Files(ALL), 64 x 5,000, nothing new", bench::median(scan), bench::median(floor), 2);
    command_line("  the same against the commands", bench::median(scan), bench::median(commands));
}

// 1,000 distinct record numbers of an area, in a random tagging order.
std::vector<std::int16_t> thousand_tags(std::uint32_t count, std::uint32_t seed) {
    std::vector<std::int16_t> all(count);
    std::iota(all.begin(), all.end(), std::int16_t{1});
    std::shuffle(all.begin(), all.end(), std::mt19937(seed));
    all.resize(1000);
    return all;
}

std::vector<record_identity> tagged(const std::string &dir_path, const std::vector<std::int16_t> &tags) {
    dir_image image;
    load_dir_for_change(dir_path, image);
    return collect_tagged_identities(image, tags);
}

bool no_failure(const plan_result &r) {
    return std::none_of(r.steps.begin(), r.steps.end(), [](const step_result &s) { return s.failure(); });
}

void move_and_delete(const std::string &base) {
    const std::string dir = base + "/move";
    generate(dir, 2, 32767, 0);
    if (::chdir(dir.c_str()) != 0) std::exit(1);
    // The target ends full: it starts 1,000 short, and both areas may hold 32,767.
    {
        std::vector<unsigned char> target = slurp("DATA/AREA02.dir");
        dir_image image{target};
        dir_header h = image.header();
        h.set_file_count(32767 - 1000);
        std::copy(h.bytes.begin(), h.bytes.end(), target.begin());
        target.resize((32767 - 1000 + 1) * dir_record_size);
        bench::put("largeops_bench", "DATA/AREA02.dir", target);
        std::vector<unsigned char> dirs = slurp("DATA/dirs.dat");
        for (std::size_t a = 0; a < 2; ++a) {
            directory_record r;
            std::copy_n(dirs.begin() + static_cast<long>(a * r.bytes.size()), r.bytes.size(), r.bytes.begin());
            r.set_max_files(32767);
            std::copy(r.bytes.begin(), r.bytes.end(), dirs.begin() + static_cast<long>(a * r.bytes.size()));
        }
        bench::put("largeops_bench", "DATA/dirs.dat", dirs);
    }
    const std::vector<unsigned char> source0 = slurp("DATA/AREA01.dir"), target0 = slurp("DATA/AREA02.dir");
    bbs_session s;
    const std::string source_path = area_dir_path(s.config, s.areas[0]);
    const std::vector<std::int16_t> tags = thousand_tags(32767, 1996);

    std::vector<double> move, delete_, floor2, floor1, move_apply, delete_apply;
    for (int r = 0; r < rounds; ++r) {
        bench::put("largeops_bench", "DATA/AREA01.dir", source0);
        bench::put("largeops_bench", "DATA/AREA02.dir", target0);
        move.push_back(bench::millis([&] {
            move_run run(s.areas.data(), s.count, 0);
            for (const record_identity &id : tagged(source_path, tags))
                if (plan_move_answer(s.config, run, 1, id) != move_answer::planned) std::fprintf(stderr, "largeops_bench: not planned\n");
            plan_result result;
            move_apply.push_back(bench::millis([&] { result = apply_plan(s.config, run.plan); }));
            if (!no_failure(result)) std::fprintf(stderr, "largeops_bench: a move failed\n");
        }));
        if (dir_image{slurp("DATA/AREA02.dir")}.count() != 32767 || dir_image{slurp("DATA/AREA01.dir")}.count() != 31767)
            std::fprintf(stderr, "largeops_bench: the move left other counts\n");

        bench::put("largeops_bench", "DATA/AREA01.dir", source0);
        delete_.push_back(bench::millis([&] {
            change_plan plan(s.areas.data(), s.count);
            int item = 0;
            for (const record_identity &id : tagged(source_path, tags)) plan_delete_file(plan, item++, 0, id, false);
            plan_result result;
            delete_apply.push_back(bench::millis([&] { result = apply_plan(s.config, plan); }));
            if (!no_failure(result)) std::fprintf(stderr, "largeops_bench: a removal failed\n");
        }));
        if (dir_image{slurp("DATA/AREA01.dir")}.count() != 31767) std::fprintf(stderr, "largeops_bench: the delete left another count\n");

        bench::put("largeops_bench", "DATA/AREA01.dir", source0);
        bench::put("largeops_bench", "DATA/AREA02.dir", target0);
        floor2.push_back(bench::millis([&] { fsynced_copy({"DATA/AREA01.dir", "DATA/AREA02.dir"}); }));
        floor1.push_back(bench::millis([&] { fsynced_copy({"DATA/AREA01.dir"}); }));
    }
    ratio_line("move of 1,000 tagged files (32,767 -> 31,767)", bench::median(move), bench::median(floor2), 3);
    ratio_line("delete of 1,000 tagged files (of 32,767)", bench::median(delete_), bench::median(floor1), 3);
    std::printf("  of which carrying out the plan: move %.2f ms, delete %.2f ms\n", bench::median(move_apply),
                bench::median(delete_apply));
}

}  // namespace

int main(int argc, char **argv) {
    const std::string base = bench::fresh_dir("largeops_bench", argc > 1 ? argv[1] : "");
    const std::string only = argc > 2 ? argv[2] : "";  // upload, all or move: that part alone
    std::printf("median of %d runs\n", rounds);
    if (only.empty() || only == "upload") upload_scan(base);
    if (only.empty() || only == "all") upload_all(base);
    if (only.empty() || only == "move") move_and_delete(base);
    if (::chdir("/") != 0) return 1;
    fs::remove_all(base);
    return 0;
}
