// A throw-away BBS for the menu operations: DATA/ with dirs.dat-less areas
// (the tests hand the area table over directly), TEMP/ and one download
// directory per area under FILES/, and its configuration.
#pragma once

#include "app/bbsdata/records.h"
#include "tests/support/lock_file.h"
#include "tests/support/throwaway_bbs.h"
#include "tools/samplebbs/scratch_dir.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Adapts the throw-away BBS to menu tests that work with plain string paths, fixing one layout
// with a temporary directory and absolute host paths. A test adds areas, puts .dir files and
// downloads in place through them, then reads back the bytes and directory listings that an
// operation left behind. The add_area and write_dir declared here hide the base's overloads, so
// this add_area takes the display name first and the file name second, and the reference it
// returns lasts until the next area is added.
struct menu_bbs : throwaway_bbs {
    menu_bbs() : throwaway_bbs(bbs_layout{"DATA", "FILES", "TEMP", {}, false}) {
        config.set_bbs_name("Harbour 100% BBS");
    }
    std::string data() const { return data_dir().string(); }
    std::string temp() const { return at(layout.temp).string(); }
    std::string path(const std::string &name) const { return at(name).string(); }

    // An area whose download directory is FILES/<filename>/.
    directory_record &add_area(const std::string &name, const std::string &filename, std::uint8_t dsl) {
        directory_record &a = throwaway_bbs::add_area(filename, name);
        a.set_dsl(dsl);
        return a;
    }
    std::string dir_file(const directory_record &a) const { return throwaway_bbs::dir_file(a).string(); }
    // The count in the header is taken from the records; the overload below takes it separately,
    // so a header can claim 5 files above 2 records.
    void write_dir(const directory_record &a, const std::vector<file_record> &records) const {
        write_dir(a, static_cast<std::uint32_t>(records.size()), records);
    }
    // A header whose bytes 0..139 are all set, counting `count`.
    void write_dir(const directory_record &a, std::uint32_t count, const std::vector<file_record> &records) const {
        dir_header h;
        // The values wrap at a byte: i = 37 gives 259, stored as 3. The count goes in afterwards
        // so that the pattern cannot overwrite it.
        for (std::size_t i = 0; i < 140; ++i) h.bytes[i] = static_cast<unsigned char>(i * 7);
        h.set_file_count(count);
        throwaway_bbs::write_dir(a, h, records);
    }
    // A file in the area's download directory.
    void put_file(const directory_record &a, const std::string &name) const { throwaway_bbs::put_file(a, name); }
    static std::string read(const std::string &path) { return read_whole_file(path); }
    static bool exists(const std::string &path) { return std::filesystem::exists(path); }
    static std::vector<std::string> entries(const std::string &dir) {
        std::vector<std::string> out;
        for (auto &e : std::filesystem::directory_iterator(dir))
            if (!is_lock_file(e.path())) out.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so sorting makes the list comparable with a
        // fixed one.
        std::sort(out.begin(), out.end());
        return out;
    }

    static file_record record(const std::string &padded, const std::string &description, std::uint32_t size,
                              const std::string &date = "01/01/96", std::uint16_t downloads = 0,
                              std::uint32_t time = 0) {
        file_record r;
        // The filler runs from 0xC0 to 0xF1 and repeats every 50 bytes, so bytes that no setter
        // touches are nonzero. It must come before the setters, which write over it.
        for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<unsigned char>(0xC0 + i % 50);
        r.set_filename(padded);
        r.set_description(description);
        r.set_date(date);
        r.set_uploader("Test Uploader");
        r.set_times_downloaded(downloads);
        r.set_upload_time(time);
        r.set_size(size);
        return r;
    }
};
