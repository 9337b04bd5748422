// Test support: a throw-away BBS (data directory, areas with download
// directories), byte helpers for its files, and running a piece of a test in
// a child process with a file-size limit or without root's privileges, so
// that write failures can be provoked.
#pragma once

#include "tests/support/child_process.h"
#include "tests/support/throwaway_bbs.h"

#include "app/bbsdata/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fixture {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

inline bytes read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const fs::path &p, const bytes &b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void write_text(const fs::path &p, const std::string &s) { write_file(p, bytes(s.begin(), s.end())); }

inline std::string text_of(const bytes &b) { return std::string(b.begin(), b.end()); }

inline ino_t inode_of(const fs::path &p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A record whose every byte is set (so that a lost byte shows), with a
// filename and description.
inline file_record make_record(const std::string &padded, const std::string &description, unsigned seed = 1) {
    file_record r;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<unsigned char>(0x21 + (i * 7 + seed * 13) % 90);
    r.set_filename(padded);
    r.set_description(description);
    return r;
}

// A header whose bytes 0..139 are all set, counting `count`.
inline dir_header make_header(std::uint32_t count) {
    dir_header h;
    for (std::size_t i = 0; i < 140; ++i) h.bytes[i] = static_cast<unsigned char>(0x80 + i % 64);
    h.set_file_count(count);
    return h;
}

// A .dir image: the header, the records, then `behind` extra bytes.
inline bytes dir_bytes(const dir_header &h, const std::vector<file_record> &records, const bytes &behind = {}) {
    bytes out(h.bytes.begin(), h.bytes.end());
    for (const file_record &r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    out.insert(out.end(), behind.begin(), behind.end());
    return out;
}
inline bytes dir_bytes(std::uint32_t count, const std::vector<file_record> &records, const bytes &behind = {}) {
    return dir_bytes(make_header(count), records, behind);
}

// The little-endian 32-bit number at an offset of an image.
inline std::uint32_t u32_at(const bytes &b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(b.at(at + 2)) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

// Records FILE0001.ZIP, FILE0002.ZIP, ... with distinct bytes.
inline std::vector<file_record> numbered(int n, int first = 1) {
    std::vector<file_record> v;
    for (int i = first; i < first + n; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "FILE%04d.ZIP", i % 10000);
        v.push_back(make_record(name, "Description " + std::to_string(i), static_cast<unsigned>(i)));
    }
    return v;
}

// One .EXT entry.
inline bytes ext_entry_bytes(const std::string &padded, const std::string &text) {
    bytes out(15 + text.size(), 0);
    std::copy(padded.begin(), padded.end(), out.begin());
    out[13] = static_cast<unsigned char>(text.size() & 0xFF);
    out[14] = static_cast<unsigned char>(text.size() >> 8);
    std::copy(text.begin(), text.end(), out.begin() + 15);
    return out;
}

inline bytes concat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A BBS under a fresh temporary directory, its places named by absolute
// paths: data/ holds the area files, files/<area>/ the download directories.
struct temp_bbs : throwaway_bbs {
    temp_bbs() : throwaway_bbs(bbs_layout{"data", "files", {}, "files/new", false}) {
        config.set_sysop_name("JOHN SMITH");
    }

    // Adds an area whose files lie in files/<download> (default: its name);
    // every byte it does not set is set, so that a lost byte shows.
    directory_record &add_area(const std::string &filename, const std::string &download = "") {
        directory_record base;
        for (std::size_t i = 0; i < base.bytes.size(); ++i) base.bytes[i] = static_cast<unsigned char>(0xC0 + i % 50);
        directory_record &a =
            throwaway_bbs::add_area(filename, "Area " + filename, base, "files/" + (download.empty() ? filename : download));
        a.set_max_files(500);
        return a;
    }
};

using ::in_child;

}  // namespace fixture
