// Insertion, removal, rewrite and lookup on .dir images (the same changes
// on disk, through a plan, are in tests/change/change_apply_dir_test.cpp).
#include "app/bbsdata/dir_image.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
// Checks record changes on .dir images in memory first, then the same changes made to a file on
// disk. dir_bytes builds both the starting and the expected image from a count, records and
// optional trailing bytes, so whole files are compared, including what lies behind the count.
// Records are numbered from 1; a name not found among four gives 5, and removing a number beyond
// the count changes nothing. The disk tests share one temporary area and expect the old bytes back
// after a failure.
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
        // Whatever lay behind the count is dropped: the BBS would read it
        // as records.
        {"stale records behind the count are dropped", dir_bytes(3, cat(three, {stale, stale}), junk),
         dir_bytes(4, cat({fresh}, three))},
        {"partial record behind the count", dir_bytes(3, three, junk), dir_bytes(4, cat({fresh}, three))},
        {"file shorter than its count is not padded", dir_bytes(5, three), dir_bytes(6, cat({fresh}, three))},
    };
    for (const row &r : rows) EXPECT_EQ(image_with_front_record(dir_image{r.before}, fresh), r.after) << r.what;
}

// The header's upload time is the newest of the area: an insertion raises
// it to the arriving record's when that is later, and changes nothing else
// of the header.
TEST(DirImage, InsertionRaisesTheHeadersUploadTime) {
    struct row {
        std::uint32_t header_time;
        std::vector<std::uint32_t> arriving;
        std::uint32_t after;
    } rows[] = {
        {1000, {2000}, 2000}, {3000, {2000}, 3000}, {0, {5}, 5},
        {1000, {1500, 4000, 2500}, 4000}, {0xF0000000u, {0x10000000u}, 0xF0000000u}, {7, {7}, 7},
    };
    for (const row &x : rows) {
        dir_header h = make_header(2);
        h.set_upload_time(x.header_time);
        bytes before = dir_bytes(h, numbered(2));
        std::vector<file_record> arriving;
        for (std::uint32_t t : x.arriving) {
            arriving.push_back(make_record("NEW     .ZIP", "n", t));
            arriving.back().set_upload_time(t);
        }
        const bytes after = image_with_front_records(dir_image{before}, arriving);
        const dir_header out = dir_image{after}.header();
        EXPECT_EQ(out.upload_time(), x.after) << x.header_time;
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 136, after.begin())) << "bytes 0..135 stay";
        EXPECT_EQ(out.file_count(), 2 + arriving.size());
        EXPECT_EQ(u32_at(after, 136), x.after) << "little-endian at offset 136";
    }
}

TEST(DirImage, InsertionWritesTheWholeCountAndKeepsTheHeader) {
    // The low 16 bits hold 2, so the new count must be 3; adding to the whole number would give
    // 0x00070003.
    bytes before = dir_bytes(0x00070002, numbered(2));  // high bits set in the old count
    bytes after = image_with_front_record(dir_image{before}, make_record("X       .   ", "x"));
    dir_image out{after};
    EXPECT_EQ(out.header().file_count(), 3u) << "count n + 1 of the low 16 bits, high bits 0";
    // The count lies behind these 140 bytes, which must come through untouched.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 140, after.begin()));
    // A file too short for a header gets one of zeros apart from the count.
    bytes tiny = image_with_front_record(dir_image{bytes{9, 9}}, make_record("X       .   ", "x"));
    // One header plus one record. The size is settled before tiny[0] is read, and the 9 there
    // shows that the bytes present are kept and only the rest is filled with zeros.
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
        {"first", 1, dir_bytes(4, {r[1], r[2], r[3], r[4]})},
        {"middle", 3, dir_bytes(4, {r[0], r[1], r[3], r[4]})},
        {"last: nothing shifts", 5, dir_bytes(4, {r[0], r[1], r[2], r[3]})},
        {"out of range: unchanged", 6, dir_bytes(5, r, tail)},
    };
    for (const row &x : rows) EXPECT_EQ(image_without_record(dir_image{dir_bytes(5, r, tail)}, x.d), x.after) << x.what;
    // A file cut short inside its records loses one record's length.
    EXPECT_EQ(image_without_record(dir_image{dir_bytes(7, r, tail)}, 2), dir_bytes(6, {r[0], r[2], r[3], r[4]}, tail));
    EXPECT_EQ(image_without_record(dir_image{dir_bytes(7, r, tail)}, 6), dir_bytes(6, r))
        << "a removed record that is only partly there goes with its bytes";
}

// After any removal the file is (count + 1) x 144 bytes long.
TEST(DirImage, RemovalsLeaveTheCountedLength) {
    std::vector<file_record> r = numbered(6);
    const bytes stale = dir_bytes(0, {make_record("GONE    .ZIP", "gone", 9)}, {4, 4});
    const bytes before = concat({dir_bytes(6, r), bytes(stale.begin() + dir_record_size, stale.end())});
    const std::uint32_t some[] = {6, 1, 3};
    const bytes after = image_without_records(dir_image{before}, some);
    EXPECT_EQ(after, dir_bytes(3, {r[1], r[3], r[4]}));
    EXPECT_EQ(after.size(), 4 * dir_record_size);
}

TEST(DirImage, RemovingTwoOfFiveKeepsTheOthersInOrder) {
    std::vector<file_record> r = numbered(5);
    dir_image image{dir_bytes(5, r)};
    image.bytes = image_without_record(image, find_record_by_name(image, "FILE0002.ZIP"));
    image.bytes = image_without_record(image, find_record_by_name(image, "FILE0004.ZIP"));
    EXPECT_EQ(image.bytes, dir_bytes(3, {r[0], r[2], r[4]}));
}

// The record in its slot, the bytes behind the count dropped; a counted slot
// at or past the end of a file cut short grows it, with zeros between; a
// number outside the counted records changes nothing.
TEST(DirImage, RewriteTable) {
    std::vector<file_record> r = numbered(3);
    file_record changed = r[1];
    changed.set_description("changed");
    const file_record stale = make_record("STALE   .OLD", "behind the count", 77);
    const bytes junk = {1, 2, 3, 4, 5}, zeros(dir_record_size, 0);
    auto whole = [](const file_record &x) { return bytes(x.bytes.begin(), x.bytes.end()); };
    struct row {
        const char *what;
        bytes before;
        std::uint32_t n;
        bytes after;
    } rows[] = {
        {"middle record only", dir_bytes(3, r), 2, dir_bytes(3, {r[0], changed, r[2]})},
        {"first record", dir_bytes(3, r), 1, dir_bytes(3, {changed, r[1], r[2]})},
        {"last record, bytes behind it dropped", dir_bytes(3, r, junk), 3, dir_bytes(3, {r[0], r[1], changed})},
        {"a stale record behind the count is dropped", dir_bytes(3, cat(r, {stale}), junk), 2,
         dir_bytes(3, {r[0], changed, r[2]})},
        {"the same record again: the image as it was", dir_bytes(3, {r[0], changed, r[2], stale}, junk), 2,
         dir_bytes(3, {r[0], changed, r[2], stale}, junk)},
        {"the slot behind the count: unchanged", dir_bytes(3, cat(r, {stale}), junk), 4,
         dir_bytes(3, cat(r, {stale}), junk)},
        {"one counted slot past the end grows the image", dir_bytes(4, r), 4, dir_bytes(4, cat(r, {changed}))},
        {"a partial record at the end is overwritten", dir_bytes(4, r, junk), 4, dir_bytes(4, cat(r, {changed}))},
        {"two slots past the end: zeros between", dir_bytes(5, r), 5, dir_bytes(5, r, concat({zeros, whole(changed)}))},
    };
    for (const row &x : rows) EXPECT_EQ(image_with_record(dir_image{x.before}, x.n, changed), x.after) << x.what;
}

TEST(DirImage, FindByNameComparesPaddedForms) {
    std::vector<file_record> r = numbered(4);
    r[1].set_filename("readme.txt");  // stored unpadded, in lower case
    r[3].set_filename("README  .TXT");
    dir_image image{dir_bytes(4, r)};
    // Records 2 and 4 both match once padded and upper-cased; the first one wins.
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
    // 9 lies beyond the six records and 0 below the first, so both are skipped and 6 is still
    // taken. The list ends at -1, which is why record 1 after it does not appear in the result.
    std::int16_t tags[] = {5, 2, 9, 0, 6, -1, 1};
    std::vector<std::string> expected = {"LOWER   .C  ", "FILE0002.ZIP", "FILE0006.ZIP"};
    EXPECT_EQ(collect_tagged_names(image, tags), expected);
}
