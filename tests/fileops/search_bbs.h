// A small BBS on disk for the reports, made current for the test, with its
// configuration loaded as the program loads it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "tests/support/throwaway_bbs.h"
#include "tools/samplebbs/fixture.h"

struct search_bbs : throwaway_bbs {
    const scratch_dir &dir = scratch();
    std::unique_ptr<cwd_guard> here;

    // `areas` as load_area_table reads them from the fixture's dirs.dat.
    explicit search_bbs(const std::vector<fixture_area> &fixture) {
        write_fixture_bbs(dir, "Test BBS", fixture);
        here = std::make_unique<cwd_guard>(dir.path());
        EXPECT_TRUE(load_config(config));
        EXPECT_EQ(load_area_table(config, areas), int(fixture.size()));
    }
    int16_t count() const { return int16_t(areas.size()); }

    // Replaces an area's .dir file by a header counting the records given.
    void write_dir(const std::string &area_filename, const std::vector<file_record> &records) const {
        dir_header h;
        h.set_file_count(std::uint32_t(records.size()));
        dir.write("DATA/" + area_filename + ".dir", dir_file_bytes(h, records));
    }
};

// Everything a writer put into a stream.
inline std::string stream_text(std::FILE *f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}
