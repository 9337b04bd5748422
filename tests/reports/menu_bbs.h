// A throw-away BBS for the menu operations: DATA/ with dirs.dat-less areas
// (the tests hand the area table over directly), TEMP/ and one download
// directory per area under FILES/, and its configuration.
#pragma once

#include "app/bbsdata/records.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct menu_bbs {
    std::filesystem::path root;
    std::vector<directory_record> areas;
    config_record config;

    menu_bbs() {
        std::string templ = (std::filesystem::temp_directory_path() / "ambrel-menu-XXXXXX").string();
        root = ::mkdtemp(templ.data());
        std::filesystem::create_directories(root / "DATA");
        std::filesystem::create_directories(root / "TEMP");
        config.set_datadir(data() + "/");
        config.set_temp_dir(temp() + "/");
        config.set_bbs_name("Harbour 100% BBS");
    }
    ~menu_bbs() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string data() const { return (root / "DATA").string(); }
    std::string temp() const { return (root / "TEMP").string(); }
    std::string path(const std::string &name) const { return (root / name).string(); }

    // An area whose download directory is FILES/<filename>/.
    directory_record &add_area(const std::string &name, const std::string &filename, std::uint8_t dsl) {
        directory_record a;
        a.set_name(name);
        a.set_filename(filename);
        std::filesystem::create_directories(root / "FILES" / filename);
        a.set_path((root / "FILES" / filename).string() + "/");
        a.set_dsl(dsl);
        areas.push_back(a);
        return areas.back();
    }
    std::string dir_file(const directory_record &a) const {
        return data() + "/" + std::string(a.filename()) + ".dir";
    }
    void write_dir(const directory_record &a, const std::vector<file_record> &records) const {
        write_dir(a, static_cast<std::uint32_t>(records.size()), records);
    }
    void write_dir(const directory_record &a, std::uint32_t count, const std::vector<file_record> &records) const {
        std::ofstream out(dir_file(a), std::ios::binary | std::ios::trunc);
        dir_header h;
        for (std::size_t i = 0; i < 140; ++i) h.bytes[i] = static_cast<unsigned char>(i * 7);
        h.set_file_count(count);
        out.write(reinterpret_cast<const char *>(h.bytes.data()), 144);
        for (const file_record &r : records) out.write(reinterpret_cast<const char *>(r.bytes.data()), 144);
    }
    // A file in the area's download directory.
    void put_file(const directory_record &a, const std::string &name) const {
        std::ofstream(std::string(a.path()) + name) << "x";
    }
    static std::string read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool exists(const std::string &path) { return std::filesystem::exists(path); }
    static std::vector<std::string> entries(const std::string &dir) {
        std::vector<std::string> out;
        for (auto &e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    static file_record record(const std::string &padded, const std::string &description, std::uint32_t size,
                              const std::string &date = "01/01/96", std::uint16_t downloads = 0,
                              std::uint32_t time = 0) {
        file_record r;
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
