// Times `ambrelutil toss` of 1,000 TICs into one area of 30,000 records
// against the floor measured in the same run: the 1,000 payloads read for
// their CRC-32 and one fsynced rewrite of the area's .dir and .EXT with all
// the new records and entries (pf_replace_file). The inbound, the area's
// directory and its files are put back before every run; the journal is on,
// as it is for the sysop. Goal: ratio <= 2.
//
//   toss_bench [RECORDS TICS RUNS]
#include "app/bbsdata/crc32.h"
#include "bench/bench_util.h"
#include "bench/large_bbs.h"
#include "platform/safe_replace.h"
#include "tools/samplebbs/bbs_writer.h"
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

// Prepares one area and the inbound, then times the floor in this process and the tool as a child
// process. Both start from the state that put_back restores, and neither counts that restoring in
// its time.
int main(int argc, char **argv) {
    namespace fs = std::filesystem;
    const int records = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int tics = argc > 2 ? std::atoi(argv[2]) : 1000;
    int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    if (runs < 1) runs = 1;
    const std::string dir = bench::generated_bbs("toss-bench", 1, records);
    const std::string util = std::string(AMBREL_BINARY_DIR) + "/ambrelutil";

    // Room for the new records.
    std::string areas = read_whole_file(dir + "/DATA/dirs.dat");
    // The low byte goes first, then the high one, making 0x7FFF, or 32,767. The default 30,000 +
    // 1,000 records fit under it; larger arguments must stay within it too.
    areas[135] = static_cast<char>(0xFF);
    areas[136] = 0x7F;
    write_whole_file(dir + "/DATA/dirs.dat", areas);
    // The tag BENCH has to match the Area line of the TICs written below, and IN has to match the
    // inbound directory.
    write_whole_file(dir + "/toss.ini", "[toss]\nsecure_inbound = IN\n[areas]\nBENCH = 1\n");

    // The payloads and their TICs, kept aside and put into the inbound before each run.
    const std::string keep = dir + "/KEEP/", inbound = dir + "/IN/";
    fs::create_directories(keep);
    std::vector<std::string> names;
    for (int i = 0; i < tics; ++i) {
        char name[16];
        // The name is 12 characters for numbers of up to seven digits, as T0000042.ZIP. The
        // replace(9, 3, ...) below counts on this, since its extension starts at index 9.
        std::snprintf(name, sizeof name, "T%07d.ZIP", i);
        names.push_back(name);
        std::string payload(20000, static_cast<char>('a' + i % 26));
        // The letters repeat every 26 payloads, so numbers 0 and 26 would have equal contents; the
        // appended number makes each payload differ.
        payload += std::to_string(i);
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08X", crc32_update(0, payload.data(), payload.size()));
        write_whole_file(keep + name, payload);
        write_whole_file(keep + std::string(name).replace(9, 3, "TIC"),
                         "Area BENCH\r\nFile " + std::string(name) + "\r\nDesc Tossed file " + std::to_string(i) +
                             "\r\nLdesc Its second line\r\nCrc " + crc + "\r\nSize " + std::to_string(payload.size()) +
                             "\r\n");
    }
    const std::string dir_file = dir + "/DATA/AREA01.dir", ext_file = dir + "/DATA/AREA01.EXT";
    const std::string dir_bytes = read_whole_file(dir_file);
    // An area may have no .EXT at the start. That is remembered so that put_back removes one made
    // by a run instead of leaving an empty file.
    const bool had_ext = fs::exists(ext_file);
    const std::string ext_bytes = had_ext ? read_whole_file(ext_file) : std::string();
    const std::string area_dir = dir + "/FILES/AREA01/";
    // Undoes what either measurement leaves behind: rewritten area files, payloads in the area's
    // directory, a used inbound and the journal. The inbound is emptied before it is made and
    // filled again, so no leftover can collide with copy_file.
    auto put_back = [&] {
        write_whole_file(dir_file, dir_bytes);
        if (had_ext)
            write_whole_file(ext_file, ext_bytes);
        else
            fs::remove(ext_file);
        for (const std::string &name : names) fs::remove(area_dir + name);
        fs::remove_all(inbound);
        fs::remove_all(dir + "/DATA/.ambrel-journal");
        fs::create_directories(inbound);
        for (const auto &e : fs::directory_iterator(keep)) fs::copy_file(e.path(), inbound + e.path().filename().string());
    };

    const double floor_best = best_of(runs, [&] {
        put_back();
        const auto t0 = std::chrono::steady_clock::now();
        // The first dir_record_size bytes are the header, which must stay ahead of the records.
        std::string new_dir = dir_bytes.substr(0, dir_record_size), new_ext = ext_bytes, front;
        for (const std::string &name : names) {
            const std::optional<file_crc> c = crc32_of_host_file(inbound + name);
            if (!c) std::exit(1);
            file_record r = make_file_record(name, "Tossed file", "Sysop #1", static_cast<std::uint32_t>(c->size),
                                             946771200);
            // Each record goes in front of the earlier ones, so names 0, 1, 2 end up as 2, 1, 0.
            // The .EXT entries are appended in name order instead.
            front.insert(0, reinterpret_cast<const char *>(r.bytes.data()), r.bytes.size());
            new_ext += ext_entry_bytes(r.filename(), "Its second line\r\n");
        }
        // Final order: header, new records, old records.
        new_dir += front;
        new_dir += dir_bytes.substr(dir_record_size);
        if (!pf_replace_file(dir_file, new_dir.data(), new_dir.size()) ||
            !pf_replace_file(ext_file, new_ext.data(), new_ext.size()))
            std::exit(1);
        return seconds_since(t0);
    });
    // The argument vector takes writable char pointers, which string literals are not, hence the
    // arrays; the null pointer ends the list.
    char a0[] = "ambrelutil", a1[] = "toss";
    char *util_argv[] = {a0, a1, nullptr};
    const double util_best = best_of(runs, [&] {
        put_back();
        run_figures u = run(dir, util.c_str(), util_argv);
        // An exit status of 0 is not enough: a file still in the inbound means that less work was
        // done than the floor assumes, so the time would not be comparable.
        if (u.status != 0 || !fs::is_empty(inbound)) {
            std::fprintf(stderr, "toss_bench: toss exited %d\n", u.status);
            std::exit(1);
        }
        return u.seconds;
    });
    std::printf("toss of %d TICs into an area of %d records:\n", tics, records);
    std::printf("  floor (%d CRC reads + one fsynced rewrite): %.3f s\n", tics, floor_best);
    std::printf("  ambrelutil toss:                            %.3f s\n", util_best);
    std::printf("  ratio: %.2f  (goal <= 2)\n", util_best / floor_best);
    // Setting the variable to any value, even an empty one, keeps the directory.
    if (!std::getenv("TOSS_BENCH_KEEP"))
        fs::remove_all(dir);
    else
        std::printf("kept %s\n", dir.c_str());
    return 0;
}
