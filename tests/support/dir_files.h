// Scratch directories and .dir file images for the tests of the sort and of
// the safe replacement. In a namespace of its own: the sample BBS's helpers
// have a scratch_dir of their own, linked into the same test programs.
#pragma once

#include "tests/support/child_process.h"

#include "app/bbsdata/records.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dir_files {

// A directory of its own under the system's temporary directory, removed
// with everything in it at the end of the test.
struct scratch_dir {
    std::string path;
    scratch_dir() {
        std::string templ = (std::filesystem::temp_directory_path() / "ambrel-sort-XXXXXX").string();
        char *made = ::mkdtemp(templ.data());
        path = made ? made : "";
    }
    ~scratch_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string &name) const { return path + "/" + name; }
    // Names of the entries, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (auto &e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

inline std::string read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A .dir file image: the header (with `count`, the rest of its bytes as
// given), the records, then any bytes behind them.
inline std::string dir_image(const dir_header &header, const std::vector<file_record> &records,
                             const std::string &tail = "") {
    std::string out(reinterpret_cast<const char *>(header.bytes.data()), dir_record_size);
    for (const auto &r : records) out.append(reinterpret_cast<const char *>(r.bytes.data()), dir_record_size);
    return out + tail;
}

inline dir_header header_of(std::uint32_t count, unsigned char fill = 0) {
    dir_header h;
    h.bytes.fill(fill);
    h.set_file_count(count);
    return h;
}

inline file_record record_named(const std::string &padded, std::uint16_t downloads = 0, std::uint32_t time = 0) {
    file_record r;
    r.set_filename(padded);
    r.set_times_downloaded(downloads);
    r.set_upload_time(time);
    return r;
}

// Random records whose keys come from small pools, so that equal keys are
// the rule, while every other byte is random (so records with equal keys
// still differ and their final places are visible).
inline std::vector<file_record> random_records(std::mt19937 &rng, int n) {
    static const char *names[] = {"A       .ZIP", "A1      .ZIP", "B       .ZIP", "a       .zip", "GAME    .EXE",
                                  "README  .   ", "Z9      .Z9 "};
    static const std::uint16_t downloads[] = {0, 7, 300, 0xFFFF, 26};
    static const std::uint32_t times[] = {0, 820454400u, 820454401u, 0xFFFFFFFFu, 1700000000u};
    std::vector<file_record> out(static_cast<std::size_t>(n));
    for (auto &r : out) {
        for (auto &b : r.bytes) b = static_cast<unsigned char>(rng());
        // Some names keep random bytes behind their NUL within the slot.
        std::string name = names[rng() % std::size(names)];
        if (rng() % 3 == 0) name = name.substr(0, rng() % name.size());
        r.set_filename(name);
        r.set_times_downloaded(downloads[rng() % std::size(downloads)]);
        r.set_upload_time(times[rng() % std::size(times)]);
    }
    return out;
}

// Runs `work` in a child process in which no file may grow beyond 100 bytes,
// so that every write of a larger file fails. True when the child exited
// normally with `work` having returned true.
template <class Work> bool with_small_file_limit(Work work) {
    return in_child([&] { return work() ? 0 : 1; }, 100) == 0;
}

}  // namespace dir_files
