// Areas larger than the old limits of the listing (409 rows) and of the tags
// (50): the last record of a 32,767-record area is listed, tagged and moved;
// T tags every file of a 2,000-file area, and the walk over the tags gives
// them all in order.
#include "app/bbsdata/dir_image.h"
#include "app/fileops/move.h"
#include "app/fileops/tagged_files.h"
#include "tests/fileops/ops_fixture.h"

using namespace fixture;

namespace {

std::vector<file_record> named_records(int n) {
    std::vector<file_record> v;
    v.reserve(std::size_t(n));
    for (int i = 1; i <= n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%07d.ZIP", i);
        v.push_back(make_record(name, "Description " + std::to_string(i), unsigned(i)));
    }
    return v;
}

struct LargeAreaTest : OperationTest {
    std::vector<std::string> names(int area) const {
        std::vector<std::string> v;
        dir_image d{read_file(bbs.dir_file(area))};
        for (std::uint32_t k = 1; k <= d.count() && d.has_record(k); ++k) v.emplace_back(d.record(k).filename());
        return v;
    }
};

TEST_F(LargeAreaTest, TheLastRecordOfTheLargestAreaIsListedTaggedAndMoved) {
    const std::vector<file_record> src = named_records(32767);
    bbs.add_area("SRC");
    bbs.add_area("DST").set_max_files(32767);
    write_file(bbs.dir_file(0), dir_bytes(32767, src));
    write_file(bbs.dir_file(1), dir_bytes(1, {make_record("OTHER   .ZIP", "Already here", 7)}));
    write_text(bbs.download(0) / "F0032767.ZIP", "the last file");
    // The source area, End and Space in its listing, Enter; the target area.
    keys({key::home, key::enter, key::end, key::space, key::enter, key::home, key::down, key::enter});
    auto t = table();
    move_tagged_files(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);

    const std::vector<std::string> left = names(0);
    ASSERT_EQ(left.size(), 32766u);
    EXPECT_EQ(left.back(), "F0032766.ZIP");
    EXPECT_EQ(names(1), (std::vector<std::string>{"F0032767.ZIP", "OTHER   .ZIP"}));
    dir_image target{read_file(bbs.dir_file(1))};
    EXPECT_EQ(target.record(1).bytes, src.back().bytes) << "the record arrives unchanged";
    EXPECT_EQ(text_of(read_file(bbs.download(1) / "F0032767.ZIP")), "the last file");
    EXPECT_FALSE(fs::exists(bbs.download(0) / "F0032767.ZIP"));
}

TEST_F(LargeAreaTest, TagAllTagsEveryFileAndTheWalkGivesThemInOrder) {
    const std::vector<file_record> src = named_records(2000);
    bbs.add_area("BIG");
    write_file(bbs.dir_file(0), dir_bytes(2000, src));
    keys({key::home, key::enter, key::T, key::enter});
    auto t = table();
    int16_t position = 0, list = -1, listing = -1;
    ASSERT_EQ(choose_tagged_files(bbs.config, t.data(), count(), 80, " Select ", &position, &list, &listing), 0);
    wn_delw(listing);
    wn_delw(list);
    ASSERT_EQ(tag_count(), 2000);
    std::vector<std::string> walked;
    for_each_tagged_identity(bbs.dir_file(0).string(), [&](const record_identity &id) {
        walked.push_back(id.padded);
        return true;
    });
    ASSERT_EQ(walked.size(), 2000u);
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(walked[std::size_t(i)], src[std::size_t(i)].filename()) << i;
    ASSERT_EQ(tagged_names.size(), 2000u);
    EXPECT_EQ(tagged_names.back(), "F0002000.ZIP");
}

}  // namespace
