// Insertion, removal, rewrite and lookup on .dir images, and the same
// changes on disk with their failures.
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_load.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
std::vector<file_record> cat(std::vector<file_record> a, const std::vector<file_record> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

TEST(DirImage, InsertionAtTheFrontTable) {
    file_record fresh = make_record("NEW     .ZIP", "new one", 99);
    std::vector<file_record> three = numbered(3);
    file_record stale = make_record("STALE   .OLD", "behind the count", 77);
    bytes junk = {1, 2, 3, 4, 5};
    struct row {
        const char *what;
        bytes before, after;
    } rows[] = {
        {"empty area", dir_bytes(0, {}), dir_bytes(1, {fresh})},
        {"three records move back", dir_bytes(3, three), dir_bytes(4, cat({fresh}, three))},
        // The last counted record lands on the stale one behind the count;
        // what lies beyond that stays where it was.
        {"stale record is overwritten, bytes beyond stay", dir_bytes(3, cat(three, {stale, stale}), junk),
         dir_bytes(4, cat(cat({fresh}, three), {stale}), junk)},
        {"partial record behind the count", dir_bytes(3, three, junk), dir_bytes(4, cat({fresh}, three))},
        {"file shorter than its count", dir_bytes(5, three), dir_bytes(6, cat({fresh}, three))},
    };
    for (const row &r : rows) EXPECT_EQ(image_with_front_record(dir_image{r.before}, fresh), r.after) << r.what;
}

TEST(DirImage, InsertionWritesTheWholeCountAndKeepsTheHeader) {
    bytes before = dir_bytes(0x00070002, numbered(2));  // high bits set in the old count
    bytes after = image_with_front_record(dir_image{before}, make_record("X       .   ", "x"));
    dir_image out{after};
    EXPECT_EQ(out.header().file_count(), 3u) << "count n + 1 of the low 16 bits, high bits 0";
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 140, after.begin()));
    // A file too short for a header gets one of zeros apart from the count.
    bytes tiny = image_with_front_record(dir_image{bytes{9, 9}}, make_record("X       .   ", "x"));
    ASSERT_EQ(tiny.size(), 288u);
    EXPECT_EQ(tiny[0], 9);
    EXPECT_EQ(dir_image{tiny}.header().file_count(), 1u);
}

TEST(DirImage, RemovalTable) {
    std::vector<file_record> r = numbered(5);
    bytes tail = {7, 7, 7};
    struct row {
        const char *what;
        std::uint32_t d;
        bytes after;
    } rows[] = {
        {"first", 1, dir_bytes(4, {r[1], r[2], r[3], r[4], r[4]}, tail)},
        {"middle", 3, dir_bytes(4, {r[0], r[1], r[3], r[4], r[4]}, tail)},
        {"last: nothing shifts", 5, dir_bytes(4, {r[0], r[1], r[2], r[3], r[4]}, tail)},
        {"out of range: unchanged", 6, dir_bytes(5, r, tail)},
    };
    for (const row &x : rows) EXPECT_EQ(image_without_record(dir_image{dir_bytes(5, r, tail)}, x.d), x.after) << x.what;
}

TEST(DirImage, RemovingTwoOfFiveKeepsTheOthersInOrder) {
    std::vector<file_record> r = numbered(5);
    dir_image image{dir_bytes(5, r)};
    image.bytes = image_without_record(image, find_record_by_name(image, "FILE0002.ZIP"));
    image.bytes = image_without_record(image, find_record_by_name(image, "FILE0004.ZIP"));
    EXPECT_EQ(image.bytes, dir_bytes(3, {r[0], r[2], r[4], r[4], r[4]}));
}

TEST(DirImage, RewriteReplacesOneRecordOnly) {
    std::vector<file_record> r = numbered(3);
    file_record changed = r[1];
    changed.set_description("changed");
    EXPECT_EQ(image_with_record(dir_image{dir_bytes(3, r)}, 2, changed), dir_bytes(3, {r[0], changed, r[2]}));
}

TEST(DirImage, FindByNameComparesPaddedForms) {
    std::vector<file_record> r = numbered(4);
    r[1].set_filename("readme.txt");  // stored unpadded, in lower case
    r[3].set_filename("README  .TXT");
    dir_image image{dir_bytes(4, r)};
    EXPECT_EQ(find_record_by_name(image, "README  .TXT"), 2u);
    EXPECT_EQ(find_record_by_name(image, "FILE0003.ZIP"), 3u);
    EXPECT_EQ(find_record_by_name(image, "NOTHERE .ZIP"), 5u);
    // Records behind the count are not searched.
    EXPECT_EQ(find_record_by_name(dir_image{dir_bytes(2, r)}, "FILE0003.ZIP"), 3u);
}

TEST(DirImage, TaggedNamesFollowTheTagOrder) {
    std::vector<file_record> r = numbered(6);
    r[4].set_filename("lower.c");
    dir_image image{dir_bytes(6, r)};
    std::int16_t tags[] = {5, 2, 9, 0, 6, -1, 1};
    std::vector<std::string> expected = {"LOWER   .C  ", "FILE0002.ZIP", "FILE0006.ZIP"};
    EXPECT_EQ(collect_tagged_names(image, tags), expected);
}

struct DirRecords : ::testing::Test {
    temp_bbs bbs;
    std::string path;
    void SetUp() override {
        bbs.add_area("AREA");
        path = bbs.dir_file(0).string();
    }
};

TEST_F(DirRecords, ChangesOnDisk) {
    std::vector<file_record> r = numbered(3);
    write_file(path, dir_bytes(3, r));
    file_record a = make_record("A       .ZIP", "a"), b = make_record("B       .ZIP", "b");
    ASSERT_TRUE(insert_record_at_front(path, a).ok());
    ASSERT_TRUE(insert_record_at_front(path, b).ok());
    EXPECT_EQ(read_file(path), dir_bytes(5, {b, a, r[0], r[1], r[2]}));
    ASSERT_TRUE(remove_file_record(path, 2).ok());
    EXPECT_EQ(read_file(path), dir_bytes(4, {b, r[0], r[1], r[2], r[2]}));
    ASSERT_TRUE(rewrite_file_record(path, 1, a).ok());
    EXPECT_EQ(read_file(path), dir_bytes(4, {a, r[0], r[1], r[2], r[2]}));
}

TEST_F(DirRecords, PermissionBitsSurviveTheReplacement) {
    write_file(path, dir_bytes(1, numbered(1)));
    fs::permissions(path, fs::perms(0640));
    ASSERT_TRUE(insert_record_at_front(path, make_record("A       .ZIP", "a")).ok());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(DirRecords, AMissingFileIsNotCreated) {
    write_status s = insert_record_at_front(path, make_record("A       .ZIP", "a"));
    EXPECT_EQ(s.code, write_status::missing);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DirRecords, FailuresLeaveTheOldFileAndNameIt) {
    bytes old = dir_bytes(20, numbered(20));
    write_file(path, old);
    auto insert_fails = [&] {
        write_status s = insert_record_at_front(path, make_record("A       .ZIP", "a"));
        return s.code == write_status::failed && s.file == path ? 0 : 1;
    };
    EXPECT_EQ(in_child(insert_fails, old.size()), 0) << "full disk";
    EXPECT_EQ(read_file(path), old);

    bbs.open_to_all();
    fs::permissions(path, fs::perms(0444));
    EXPECT_EQ(in_child(insert_fails, 0, true), 0) << "read-only file";
    EXPECT_EQ(read_file(path), old);

    fs::permissions(path, fs::perms(0666));
    fs::permissions(bbs.root / "data", fs::perms(0555));
    EXPECT_EQ(in_child([&] { return remove_file_record(path, 1).code == write_status::failed ? 0 : 1; }, 0, true), 0)
        << "read-only directory";
    fs::permissions(bbs.root / "data", fs::perms::all);
    EXPECT_EQ(read_file(path), old);
    std::size_t entries = 0;
    for (auto &e : fs::directory_iterator(bbs.root / "data")) entries += e.path() != path;
    EXPECT_EQ(entries, 0u) << "no temporary file is left behind";
}
