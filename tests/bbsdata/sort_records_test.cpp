/*
 * Sorts directory files in memory and holds the result against a reference sort done directly on a
 * second copy of the same file. Fixed cases first settle the sign and direction of the record
 * comparison, because the randomised runs then use that comparison both to presort input and to
 * check the output. The remaining cases sort small hand-made files and look at the outcome, the
 * names, the inode, the permissions and any leftover files. An image is a header filling one
 * record slot, then the records, then optional extra bytes.
 */
#include "app/bbsdata/sort_records.h"
#include "tests/bbsdata/on_file_sort.h"
#include "tests/support/dir_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace dir_files;

// Reads names straight from the raw image, so the answer does not depend on the sort being tested.
// The walk starts one slot in to skip the header and takes no notice of the header's count, so
// records beyond the count are listed as well.
std::vector<std::string> names_in(const std::string &image) {
    std::vector<std::string> out;
    // The bound drops a partial record at the end, such as a short tail, and gives an empty list
    // for an empty file.
    for (std::size_t off = dir_record_size; off + dir_record_size <= image.size(); off += dir_record_size)
        out.emplace_back(image.c_str() + off);
    return out;
}

// A file replaced by a new one under the same name shows up as a different inode, which a
// comparison of bytes could not tell. 0 stands for a failed stat.
ino_t inode_of(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// ---------------------------------------------------------------------------
// compare_records

struct compare_case {
    const char *what;
    file_record a, b;
    // A plain integer, so that values outside the known orders, such as 3 and -1, can be passed
    // in.
    std::int16_t order;
    int expected;  // exact for names, the sign otherwise
};

// Makes records that differ only behind the end of the name. For "AB" the NUL is at index 2, so
// junk fills indexes 3 to 12, the rest of the 13-byte slot.
file_record with_bytes_after_nul(const char *name, unsigned char junk) {
    file_record r = record_named(name);
    for (std::size_t i = std::strlen(name) + 1; i < 13; ++i) r.bytes[i] = junk;
    return r;
}

TEST(CompareRecords, KeysAndDirections) {
    // Name cases expect the difference of the first two bytes that differ: "AB" against "ABC"
    // gives 0 - 'C'. The high values guard against signed reads: 0xE9 - 'Z' is 233 - 90 = 143, but
    // a signed char would make it -23 - 90 and turn the order round. 0xFFFF downloads and time
    // 0x80000000 would likewise become negative.
    const compare_case cases[] = {
        {"blank sorts before digit", record_named("A       .ZIP"), record_named("A1      .ZIP"), sort_by_name, ' ' - '1'},
        {"digit before letter", record_named("1       .ZIP"), record_named("A       .ZIP"), sort_by_name, '1' - 'A'},
        {"letter case counts", record_named("a       .ZIP"), record_named("A       .ZIP"), sort_by_name, 'a' - 'A'},
        {"bytes compare unsigned", record_named("\xE9       .ZIP"), record_named("Z       .ZIP"), sort_by_name,
         0xE9 - 'Z'},
        {"shorter name first", record_named("AB"), record_named("ABC"), sort_by_name, -'C'},
        {"bytes behind the NUL do not count", with_bytes_after_nul("AB", 'x'), with_bytes_after_nul("AB", 'y'),
         sort_by_name, 0},
        {"more downloads first", record_named("X", 300), record_named("Y", 7), sort_by_downloads, -1},
        {"fewer downloads after", record_named("X", 0), record_named("Y", 7), sort_by_downloads, 1},
        {"equal downloads", record_named("X", 7), record_named("Y", 7), sort_by_downloads, 0},
        {"downloads are unsigned", record_named("X", 0xFFFF), record_named("Y", 1), sort_by_downloads, -1},
        {"newer first", record_named("X", 0, 2000), record_named("Y", 0, 1000), sort_by_upload_time, -1},
        {"older after", record_named("X", 0, 1000), record_named("Y", 0, 2000), sort_by_upload_time, 1},
        {"times are unsigned", record_named("X", 0, 0x80000000u), record_named("Y", 0, 1), sort_by_upload_time, -1},
        {"equal times", record_named("X", 5, 77), record_named("Y", 9, 77), sort_by_upload_time, 0},
        {"unknown order", record_named("A", 1, 1), record_named("B", 2, 2), 3, 0},
        {"negative order", record_named("A", 1, 1), record_named("B", 2, 2), -1, 0},
    };
    for (const auto &c : cases) {
        // For downloads and times only the sign is part of the contract, so the result is reduced
        // to -1, 0 or 1 before it is compared.
        int got = compare_records(c.a, c.b, c.order);
        if (c.order == sort_by_name)
            EXPECT_EQ(got, c.expected) << c.what;
        else
            EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.what;
    }
}

TEST(CompareRecords, NameWithoutNulStopsAtItsSlot) {
    file_record a = record_named(""), b = record_named("");
    // Filling all 13 bytes leaves no NUL in the slot. A comparison that ran on would reach 'a'
    // against 'b' at index 13 and return a nonzero value.
    for (int i = 0; i < 13; ++i) a.bytes[i] = b.bytes[i] = 'Q';
    a.bytes[13] = 'a';  // the description begins here
    b.bytes[13] = 'b';
    EXPECT_EQ(compare_records(a, b, sort_by_name), 0);
}

// ---------------------------------------------------------------------------
// The in-memory sort against the sort done on the file itself.

class SortDifferential : public ::testing::TestWithParam<std::int16_t> {};

// Each round writes one image to two files, sorts one with each implementation and compares the
// whole files, so header and tail are covered along with the records.
TEST_P(SortDifferential, SameBytesAsTheSortOnTheFile) {
    const std::int16_t order = GetParam();
    const int sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 31, 32, 33, 64, 100, 257, 1000, 2500, 4000};
    scratch_dir dir;
    // A fixed seed per order makes a failure repeatable: order 0 starts from 4711, order 3 from
    // 4714.
    std::mt19937 rng(4711u + static_cast<unsigned>(order));
    // Counted over all rounds and checked at the end, so the test cannot pass with one of the two
    // outcomes never reached.
    int rewritten = 0, unchanged = 0;
    for (int n : sizes) {
        // Presorted input comes in rounds 3, 7 and 11. Sizes above 17 stop after round 2, so they
        // run on random records only.
        const int rounds = n <= 17 ? 12 : 3;
        for (int round = 0; round < rounds; ++round) {
            dir_header header = header_of(static_cast<std::uint32_t>(n));
            // Noise goes into the first 140 bytes only. The rest stays as header_of(n) made it,
            // because the ordering check below needs the count to be n still.
            for (int i = 0; i < 140; ++i) header.bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(rng());
            // Up to 299 random bytes follow the counted records. A sort that went by file length
            // instead of the count would pull them in.
            std::string tail(rng() % 300, '\0');
            for (char &c : tail) c = static_cast<char>(rng());
            auto records = random_records(rng, n);
            if (round % 4 == 3) {
                // Already sorted input: nothing may be written.
                std::stable_sort(records.begin(), records.end(), [&](const file_record &a, const file_record &b) {
                    // Under the unknown order everything compares equal: this sort then moves
                    // nothing, and the loop after it copies the first record over all the others.
                    return compare_records(a, b, order) < 0;
                });
                // Equal keys next to each other are exchanged by the procedure;
                // make them byte-identical so the file stays the same.
                for (std::size_t k = 1; k < records.size(); ++k)
                    if (compare_records(records[k - 1], records[k], order) == 0) records[k] = records[k - 1];
            }
            // Kept in memory as the measure for both size and change, since both files are
            // overwritten by their sorts.
            const std::string original = dir_image(header, records, tail);
            const std::string ours = dir.file("ours.dir"), theirs = dir.file("theirs.dir");
            write_bytes(ours, original);
            write_bytes(theirs, original);

            sort_outcome outcome = sort_dir_file(ours, order);
            ASSERT_TRUE(on_file::sort_file(theirs, order));
            const std::string got = read_bytes(ours), want = read_bytes(theirs);
            ASSERT_EQ(got.size(), original.size()) << "n=" << n;
            // Compared as a bool so that a failure prints the order, size and round instead of two
            // binary images.
            ASSERT_TRUE(got == want) << "order " << order << ", " << n << " records, round " << round;
            // Ties the reported outcome to the bytes in both directions: a changed file may not be
            // called unchanged, and a rewrite that changed nothing fails too.
            EXPECT_EQ(outcome == sort_outcome::unchanged, got == original) << "n=" << n;
            if (round % 4 == 3) {
                EXPECT_EQ(outcome, sort_outcome::unchanged) << "n=" << n;
            }
            (outcome == sort_outcome::rewritten ? rewritten : unchanged)++;

            // Independent of the reference: the result is in order.
            if (order >= 0 && order <= 2) {
                // Slot 0 is the header, so record k lies at k * dir_record_size and the first pair
                // compared is 1 and 2. With n of 0 or 1 there is no pair.
                for (std::size_t k = 2; k <= static_cast<std::size_t>(n); ++k) {
                    file_record a, b;
                    std::memcpy(a.bytes.data(), got.data() + (k - 1) * dir_record_size, dir_record_size);
                    std::memcpy(b.bytes.data(), got.data() + k * dir_record_size, dir_record_size);
                    ASSERT_LE(compare_records(a, b, order), 0) << "n=" << n << " at " << k;
                }
            }
        }
    }
    EXPECT_GT(rewritten, 0);
    EXPECT_GT(unchanged, 0);
}

// The parameter is used directly as an index, so a value added to the list below needs a name here
// as well. Test names must be unique and made of letters and digits.
std::string order_name(const ::testing::TestParamInfo<std::int16_t> &info) {
    static const char *names[] = {"ByName", "ByDownloads", "ByUploadTime", "UnknownOrder"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(AllOrders, SortDifferential, ::testing::Values(0, 1, 2, 3), order_name);

// ---------------------------------------------------------------------------
// Orders that matter to the operator.

struct order_case {
    const char *what;
    std::int16_t order;
    // In the order they stand in the file. Each case must start out of order, because the test
    // demands a rewrite.
    std::vector<file_record> records;
    std::vector<std::string> expected_names;
};

// Sets the date text and the upload time independently so that they can contradict each other.
// "OLD" carries 12/31/99 with time 1000 and "NEW" carries 01/01/80 with time 5000; NEW must still
// come first.
file_record dated(const char *name, const char *date, std::uint32_t time) {
    file_record r = record_named(name, 0, time);
    r.set_date(date);
    return r;
}

TEST(SortDirFile, OrdersTheOperatorSees) {
    const order_case cases[] = {
        {"padded names: blank before digit, digits before letters",
         sort_by_name,
         {record_named("B       .ZIP"), record_named("A1      .ZIP"), record_named("1       .ZIP"),
          record_named("A       .ZIP")},
         {"1       .ZIP", "A       .ZIP", "A1      .ZIP", "B       .ZIP"}},
        {"most downloaded first",
         sort_by_downloads,
         {record_named("SEVEN", 7), record_named("NONE", 0), record_named("MANY", 300)},
         {"MANY", "SEVEN", "NONE"}},
        {"newest first whatever the date texts say",
         sort_by_upload_time,
         {dated("OLD", "12/31/99", 1000), dated("NEW", "01/01/80", 5000), dated("MID", "06/15/90", 3000)},
         {"NEW", "MID", "OLD"}},
        {"two records in the wrong order are exchanged",
         sort_by_name,
         {record_named("ZZ"), record_named("AA")},
         {"AA", "ZZ"}},
    };
    scratch_dir dir;
    for (const auto &c : cases) {
        const std::string path = dir.file("AREA.dir");
        write_bytes(path, dir_image(header_of(static_cast<std::uint32_t>(c.records.size())), c.records));
        EXPECT_EQ(sort_dir_file(path, c.order), sort_outcome::rewritten) << c.what;
        EXPECT_EQ(names_in(read_bytes(path)), c.expected_names) << c.what;
    }
}

TEST(SortDirFile, RecordsInOrderAreNotWritten) {
    scratch_dir dir;
    const std::string path = dir.file("AREA.dir");
    write_bytes(path, dir_image(header_of(2), {record_named("AA"), record_named("BB")}));
    const ino_t before = inode_of(path);
    EXPECT_EQ(sort_dir_file(path, sort_by_name), sort_outcome::unchanged);
    EXPECT_EQ(inode_of(path), before);
    // The listing must hold the one file only, so a temporary file left behind would fail here.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"AREA.dir"});
}

TEST(SortDirFile, KeepsHeaderTailLengthAndPermissions) {
    scratch_dir dir;
    const std::string path = dir.file("AREA.dir");
    const dir_header header = header_of(3, 0x5A);
    const std::string tail = "bytes behind the counted records, not a whole record";
    write_bytes(path, dir_image(header, {record_named("C"), record_named("A"), record_named("B")}, tail));
    // The mode is set after the file is written and before the sort, so a replacement file has to
    // take it over from the old one.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    EXPECT_EQ(sort_dir_file(path, sort_by_name), sort_outcome::rewritten);
    const std::string got = read_bytes(path);
    // The expected image is built from the same header and tail, so this one comparison covers the
    // header, the new order, the tail and the length.
    EXPECT_EQ(got, dir_image(header, {record_named("A"), record_named("B"), record_named("C")}, tail));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"AREA.dir"});
}

TEST(SortDirFile, CountsThatReachNoOrFewRecords) {
    struct count_case {
        const char *what;
        // Separate from the count so that the header can claim fewer or more records than the file
        // has.
        std::uint32_t count;
        int records_held;
        sort_outcome expected;
        std::vector<std::string> expected_names;
    };
    // With count 2, C and B change places while A stays third, although it would sort first. Count
    // 40000 does not fit a signed 16-bit number, where it would read as -25536.
    const count_case cases[] = {
        {"no record", 0, 3, sort_outcome::unchanged, {"C", "B", "A"}},
        {"a single record", 1, 3, sort_outcome::unchanged, {"C", "B", "A"}},
        {"only the counted records move", 2, 3, sort_outcome::rewritten, {"B", "C", "A"}},
        {"a count beyond the file sorts what it holds", 10, 3, sort_outcome::rewritten, {"A", "B", "C"}},
        {"a count above 32767 reaches no record", 40000, 3, sort_outcome::unchanged, {"C", "B", "A"}},
        {"an empty file", 0, 0, sort_outcome::unchanged, {}},
    };
    scratch_dir dir;
    for (const auto &c : cases) {
        std::vector<file_record> records;
        const char *names[] = {"C", "B", "A"};
        for (int i = 0; i < c.records_held; ++i) records.push_back(record_named(names[i]));
        const std::string path = dir.file("AREA.dir");
        // With no records held the file has zero bytes, not even a header, which differs from a
        // header that counts 0.
        const std::string original = c.records_held ? dir_image(header_of(c.count), records) : "";
        write_bytes(path, original);
        EXPECT_EQ(sort_dir_file(path, sort_by_name), c.expected) << c.what;
        const std::string got = read_bytes(path);
        EXPECT_EQ(got.size(), original.size()) << c.what;
        EXPECT_EQ(names_in(got), c.expected_names) << c.what;
    }
    EXPECT_EQ(sort_dir_file(dir.file("MISSING.dir"), sort_by_name), sort_outcome::not_opened);
}

TEST(SortDirFile, FailedWriteLeavesTheOldFile) {
    scratch_dir dir;
    const std::string path = dir.file("AREA.dir");
    std::vector<file_record> records;
    // Reverse order makes sure the sort has something to write; records already in order would end
    // as unchanged before any write could fail.
    for (const char *n : {"E", "D", "C", "B", "A"}) records.push_back(record_named(n));
    const std::string original = dir_image(header_of(5), records);
    write_bytes(path, original);

    EXPECT_TRUE(with_small_file_limit([&] { return sort_dir_file(path, sort_by_name) == sort_outcome::write_failed; }));
    // After a failed write the old bytes must be complete and no half-written file may stay beside
    // them.
    EXPECT_EQ(read_bytes(path), original);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"AREA.dir"});
}

}  // namespace
