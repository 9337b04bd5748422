// Which files found in an area's download directory an upload records, and
// the reason it passes each other one over: a name without an 8.3 form, a
// name the area records, an 8.3 form that names another file, a full area,
// no description; each reason asked in that order, the costly facts only
// when the earlier reasons let the file through.
#include "app/bbsdata/names.h"
#include "app/change/upload_candidates.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

const char *const on_disk[] = {"NEW.ZIP", "lower.zip", "long name.zip", "a.b.c", "x.abcd", "OLD.ZIP",
                               "TWIN.TXT", "twin.txt", "UPPER.TXT", "upper.txt", "noext"};

struct UploadCandidates : ::testing::Test {
    temp_bbs bbs;
    std::unordered_set<std::string> recorded{padded_form("OLD.ZIP"), padded_form("TWIN.TXT")};
    pf_dir_scan found;
    int reaches_asked = 0, described_asked = 0;

    void SetUp() override {
        bbs.add_area("A").set_max_files(3);
        for (const char *name : on_disk) write_text(bbs.download(0) / name, name);
        found = pf_scan_files(std::string(bbs.areas[0].path()) + "*.*");
    }

    // A file's first look, then, when that lets it through, its turn in
    // the area holding `count` records.
    upload_skip skip_of(const std::string &name, int count, bool described) {
        const upload_candidate c = look_at_upload_name(name, recorded);
        if (c.skip != upload_skip::none) return c.skip;
        return upload_turn_skip(
            c.padded, recorded, bbs.areas[0], count,
            [&] {
                ++reaches_asked;
                return uploadable_name(found.listing, name, c.padded);
            },
            [&] {
                ++described_asked;
                return described;
            });
    }
};

}  // namespace

TEST_F(UploadCandidates, each_file_gets_the_first_reason_that_applies) {
    constexpr int empty = 0, full = 3;
    struct row {
        const char *name;
        int count;
        bool described;
        upload_skip skip;
        int reaches_asked, described_asked;
    } rows[] = {
        {"NEW.ZIP", empty, true, upload_skip::none, 1, 1},
        {"lower.zip", empty, true, upload_skip::none, 1, 1},
        {"noext", empty, true, upload_skip::none, 1, 1},
        {"long name.zip", empty, true, upload_skip::no_dos_name, 0, 0},
        {"a.b.c", empty, true, upload_skip::no_dos_name, 0, 0},
        {"x.abcd", full, false, upload_skip::no_dos_name, 0, 0},
        {"OLD.ZIP", empty, true, upload_skip::recorded, 0, 0},
        // Its 8.3 form names TWIN.TXT, but the area records that form: recorded.
        {"twin.txt", empty, true, upload_skip::recorded, 0, 0},
        {"upper.txt", empty, true, upload_skip::other_file, 1, 0},
        {"upper.txt", full, false, upload_skip::other_file, 1, 0},
        {"UPPER.TXT", full, true, upload_skip::area_full, 1, 0},
        {"NEW.ZIP", full, false, upload_skip::area_full, 1, 0},
        {"NEW.ZIP", full - 1, false, upload_skip::no_description, 1, 1},
    };
    for (const row &r : rows) {
        reaches_asked = described_asked = 0;
        EXPECT_EQ(skip_of(r.name, r.count, r.described), r.skip) << r.name << " in an area of " << r.count;
        EXPECT_EQ(reaches_asked, r.reaches_asked) << r.name << " in an area of " << r.count;
        EXPECT_EQ(described_asked, r.described_asked) << r.name << " in an area of " << r.count;
    }
}

TEST_F(UploadCandidates, a_name_recorded_since_the_first_look_is_recorded_at_its_turn) {
    const upload_candidate c = look_at_upload_name("NEW.ZIP", recorded);
    ASSERT_EQ(c.skip, upload_skip::none);
    EXPECT_EQ(c.padded, "NEW     .ZIP");
    recorded.insert(padded_form("new.zip"));  // the same name in another letter case, added first
    const upload_skip at_turn = upload_turn_skip(
        c.padded, recorded, bbs.areas[0], 0, [&] { return ++reaches_asked, true; },
        [&] { return ++described_asked, true; });
    EXPECT_EQ(at_turn, upload_skip::recorded);
    EXPECT_EQ(reaches_asked + described_asked, 0);
}

TEST_F(UploadCandidates, the_listed_names_check_agrees_with_the_general_one) {
    ASSERT_EQ(found.names.size(), std::size(on_disk));
    for (const std::string &name : found.names) {
        const std::string padded = pf_is_short_name(name) ? padded_form(name) : std::string();
        EXPECT_EQ(uploadable_name(found.listing, name, padded), uploadable_name(found.listing, name)) << name;
        EXPECT_EQ(uploadable_name(found.listing, name), uploadable_name(bbs.areas[0], name)) << name;
    }
    EXPECT_FALSE(uploadable_name(found.listing, "upper.txt", "UPPER   .TXT"));
    EXPECT_TRUE(uploadable_name(found.listing, "UPPER.TXT", "UPPER   .TXT"));
}
