// What the ambrelutil tests share: running it in a fixture BBS, a picture of
// every file's bytes and modification time, and small edits of fixtures.
#pragma once

#include "run_program.h"
#include "tests/support/lock_file.h"
#include "tools/samplebbs/fixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

inline program_result run_util(const std::string &cwd, const std::vector<std::string> &args,
                               std::optional<std::string> input = std::nullopt) {
    run_settings s;
    s.input = std::move(input);
    s.capture_err = true;
    // The commands' own files are compared; the journal beside dirs.dat is
    // tested by journal_test.cpp and crash_tests, which switch it on.
    s.env = {{"AMBREL_JOURNAL", "off"}};
    return run_program(ambrelutil_program, args, cwd, s);
}

// Every file and directory below root: its bytes and modification time.
struct file_picture {
    std::string bytes;
    long long mtime_ns = 0;
    bool operator==(const file_picture &o) const { return bytes == o.bytes && mtime_ns == o.mtime_ns; }
};
inline std::map<std::string, file_picture> picture_of(const std::string &root) {
    std::map<std::string, file_picture> all;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st;
        if (is_lock_file(e.path()) || ::lstat(e.path().c_str(), &st) != 0) continue;
        file_picture p;
        p.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (e.is_regular_file()) p.bytes = read_whole_file(e.path().string());
        all[std::filesystem::relative(e.path(), root).string()] = p;
    }
    return all;
}

// The counted records of a .dir file and its header count.
struct dir_contents {
    std::uint32_t count = 0;
    std::vector<file_record> records;
};
inline dir_contents dir_of(const std::string &path) {
    constexpr std::size_t rec = file_record::image_size;
    const std::string all = read_whole_file(path);
    dir_contents d;
    if (all.size() < rec) return d;
    std::memcpy(&d.count, all.data() + 140, 4);
    for (std::size_t n = 1; n <= d.count && (n + 1) * rec <= all.size(); ++n) {
        file_record r;
        std::memcpy(r.bytes.data(), all.data() + n * rec, rec);
        d.records.push_back(r);
    }
    return d;
}
inline std::vector<std::string> names_of(const dir_contents &d) {
    std::vector<std::string> names;
    for (const file_record &r : d.records) names.emplace_back(r.filename());
    return names;
}

// The objects of a JSON-lines output.
inline std::vector<nlohmann::json> json_lines(const std::string &out) {
    std::vector<nlohmann::json> all;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) all.push_back(nlohmann::json::parse(line));
    return all;
}

// Sets the flags of record n (1-based) of a .dir file.
// Sets max_files of area n (0-based) in dirs.dat.
inline void set_max_files(const scratch_dir &dir, std::size_t n, std::int16_t max) {
    std::string all = read_whole_file(dir / "DATA/dirs.dat");
    all[n * directory_record::image_size + 135] = static_cast<char>(max & 0xFF);
    all[n * directory_record::image_size + 136] = static_cast<char>((max >> 8) & 0xFF);
    write_whole_file(dir / "DATA/dirs.dat", all);
}

inline void set_record_flags(const std::string &dir_file, std::size_t n, std::uint16_t flags) {
    std::string all = read_whole_file(dir_file);
    all[n * 144 + 134] = static_cast<char>(flags & 0xFF);
    all[n * 144 + 135] = static_cast<char>(flags >> 8);
    write_whole_file(dir_file, all);
}

// Gives every file below FILES/ its own content (its path), so that no two
// are alike unless a test makes them so.
inline void distinct_contents(const scratch_dir &dir) {
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir / "FILES"))
        if (e.is_regular_file() && std::filesystem::file_size(e.path()) > 0)
            write_whole_file(e.path().string(), e.path().string());
}

// Sets archiver `slot` of the fixture's CONFIG.DAT: the extension it serves
// and its extract command.
inline void set_archiver(const scratch_dir &dir, int slot, const char *extension, const char *extract) {
    config_record config;
    const std::string bytes = read_whole_file(dir / "CONFIG.DAT");
    std::memcpy(config.bytes.data(), bytes.data(), std::min(bytes.size(), config.bytes.size()));
    archiver_entry entry;
    entry.set_extension(extension);
    entry.set_extract_command(extract);
    config.set_archiver(slot, entry);
    dir.write("CONFIG.DAT", config_bytes(config));
}
