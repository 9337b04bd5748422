// A throw-away BBS data directory: one area whose .dir file and download
// directory the test fills. The data directory is the BBS directory itself,
// the download directory files/ in it; both named by absolute paths.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/bbsdata/records.h"
#include "tests/support/throwaway_bbs.h"

struct temp_bbs : throwaway_bbs {
    directory_record &area;

    temp_bbs() : throwaway_bbs(bbs_layout{"", "files", {}, {}, false}), area(utilities()) { }

    static file_record record(const std::string &padded, const std::string &description, uint32_t size) {
        file_record r;
        r.set_filename(padded);
        r.set_description(description);
        r.set_size(size);
        return r;
    }
    // The .dir file: a header counting `count` and the records given.
    void write_dir(uint32_t count, const std::vector<file_record> &records) const {
        throwaway_bbs::write_dir(area, count, records);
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
    void put_file(const std::string &name) const { throwaway_bbs::put_file(area, name); }

private:
    // The one area; the bytes behind its path (level, age, access, most
    // files, mask, type) are set, so that a lost byte shows.
    directory_record &utilities() {
        directory_record &a = add_area("UTILS", "Utilities For Everyone", {}, "files");
        for (size_t i = 131; i < 141; ++i) a.bytes[i] = static_cast<unsigned char>(0xA0 + i);
        return a;
    }
};
