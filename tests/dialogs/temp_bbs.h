// A throw-away BBS data directory: one area whose .dir file and download
// directory the test fills.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/bbsdata/records.h"

struct temp_bbs {
    std::filesystem::path root;
    directory_record area;
    config_record config;  // its datadir the root

    temp_bbs() {
        char templ[] = "/tmp/ambrel-dialogs-XXXXXX";
        root = mkdtemp(templ);
        std::filesystem::create_directory(root / "files");
        config.set_datadir(root.string() + "/");
        area.set_name("Utilities For Everyone");
        area.set_filename("UTILS");
        area.set_path((root / "files").string() + "/");
        area.set_max_files(500);
        for (size_t i = 131; i < 141; ++i) area.bytes[i] = static_cast<unsigned char>(0xA0 + i);
    }
    ~temp_bbs() { std::filesystem::remove_all(root); }

    static file_record record(const std::string &padded, const std::string &description, uint32_t size) {
        file_record r;
        r.set_filename(padded);
        r.set_description(description);
        r.set_size(size);
        return r;
    }
    // The .dir file: a header counting `count` and the records given.
    void write_dir(uint32_t count, const std::vector<file_record> &records) const {
        std::ofstream out(root / "UTILS.dir", std::ios::binary);
        dir_header h;
        h.set_file_count(count);
        out.write(reinterpret_cast<const char *>(h.bytes.data()), 144);
        for (const file_record &r : records) out.write(reinterpret_cast<const char *>(r.bytes.data()), 144);
    }
    // n records FILE0001.ZIP ... with descriptions "Description n".
    static std::vector<file_record> numbered(int n) {
        std::vector<file_record> v;
        for (int i = 1; i <= n; ++i) {
            char name[24], desc[32];
            std::snprintf(name, sizeof name, "FILE%04d.ZIP", i);
            std::snprintf(desc, sizeof desc, "Description %d", i);
            v.push_back(record(name, desc, uint32_t(i) * 1000));
        }
        return v;
    }
    void put_file(const std::string &name) const { std::ofstream(root / "files" / name) << "x"; }
};
