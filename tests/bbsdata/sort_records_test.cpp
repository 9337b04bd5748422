// The sort: two records compared, an image sorted against the sort done on
// the file itself, and the orders the operator sees (the sort on disk, as a
// plan step: tests/change/change_apply_dir_test.cpp).
#include "app/bbsdata/sort_records.h"
#include "tests/bbsdata/on_file_sort.h"
#include "tests/support/dir_files.h"

#include <gtest/gtest.h>

namespace {

using namespace dir_files;

// Reads the names straight from the image bytes: the header fills the first slot of
// dir_record_size bytes, so record 1 starts at that offset. The count in the header is not
// consulted, so records beyond the count are listed too.
std::vector<std::string> names_in(const std::string &image) {
    std::vector<std::string> out;
    // The bound admits whole records only. An empty image or a lone header gives an empty list,
    // and a partial record at the end is left out.
    for (std::size_t off = dir_record_size; off + dir_record_size <= image.size(); off += dir_record_size)
        out.emplace_back(image.c_str() + off);
    return out;
}

// ---------------------------------------------------------------------------
// compare_records

struct compare_case {
    const char *what;
    file_record a, b;
    std::int16_t order;
    // For names this is the difference of the first two bytes that differ, so ' ' against '1'
    // expects 32 - 49 = -17.
    int expected;  // exact for names, the sign otherwise
};

// Fills the rest of the 13-byte name slot behind the terminator. For "AB" the NUL stays at index 2
// and the junk goes to indexes 3 to 12, so two such records differ only where a name comparison
// must not look.
file_record with_bytes_after_nul(const char *name, unsigned char junk) {
    file_record r = record_named(name);
    for (std::size_t i = std::strlen(name) + 1; i < 13; ++i) r.bytes[i] = junk;
    return r;
}

// The name rows pin unsigned byte arithmetic: 0xE9 against 'Z' must give 233 - 90 = 143, where
// signed chars would give a negative result. "AB" against "ABC" compares the NUL with 'C', hence
// -'C'.
TEST(CompareRecords, KeysAndDirections) {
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
        int got = compare_records(c.a, c.b, c.order);
        // Only names have their exact difference checked. For the other orders the result is
        // reduced to -1, 0 or 1, so their magnitude stays free.
        if (c.order == sort_by_name)
            EXPECT_EQ(got, c.expected) << c.what;
        else
            EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.what;
    }
}

// With all 13 bytes set to 'Q' no NUL ends the name, so the comparison has to stop by length. If
// it read one byte further, 'a' against 'b' would make the result nonzero.
TEST(CompareRecords, NameWithoutNulStopsAtItsSlot) {
    file_record a = record_named(""), b = record_named("");
    for (int i = 0; i < 13; ++i) a.bytes[i] = b.bytes[i] = 'Q';
    a.bytes[13] = 'a';  // the description begins here
    b.bytes[13] = 'b';
    EXPECT_EQ(compare_records(a, b, sort_by_name), 0);
}

// ---------------------------------------------------------------------------
// The sort of an image against the sort done on the file itself.

class SortDifferential : public ::testing::TestWithParam<std::int16_t> {};

// Each round builds one random image, sorts a copy in memory and another on disk through
// on_file::sort_file, and demands identical bytes, header and tail included.
TEST_P(SortDifferential, SameBytesAsTheSortOnTheFile) {
    const std::int16_t order = GetParam();
    const int sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 31, 32, 33, 64, 100, 257, 1000, 2500, 4000};
    scratch_dir dir;
    // A fixed seed per order makes a failure repeatable: the same order draws the same headers,
    // tails and records on every run.
    std::mt19937 rng(4711u + static_cast<unsigned>(order));
    int rewritten = 0, unchanged = 0;
    for (int n : sizes) {
        // Sorted input comes up only in rounds 3, 7 and 11, so sizes above 17, with rounds 0 to 2,
        // are tried with random records alone.
        const int rounds = n <= 17 ? 12 : 3;
        for (int round = 0; round < rounds; ++round) {
            dir_header header = header_of(static_cast<std::uint32_t>(n));
            // Random bytes stop short of offset 140, where the record count begins. Overwriting
            // the count would make both sorts work on a number of records other than n.
            for (int i = 0; i < 140; ++i) header.bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(rng());
            // Up to 299 arbitrary bytes follow the counted records, and the sort in memory has to
            // leave them in place.
            std::string tail(rng() % 300, '\0');
            for (char &c : tail) c = static_cast<char>(rng());
            auto records = random_records(rng, n);
            if (round % 4 == 3) {
                // Already sorted input: nothing may be written.
                std::stable_sort(records.begin(), records.end(), [&](const file_record &a, const file_record &b) {
                    // A negative result means a goes before b, which is the strict ordering
                    // std::stable_sort requires; accepting 0 here would break it.
                    return compare_records(a, b, order) < 0;
                });
                // Equal keys next to each other are exchanged by the procedure;
                // make them byte-identical so the file stays the same.
                for (std::size_t k = 1; k < records.size(); ++k)
                    if (compare_records(records[k - 1], records[k], order) == 0) records[k] = records[k - 1];
            }
            const std::string original = dir_image(header, records, tail);
            const std::string theirs = dir.file("theirs.dir");
            write_bytes(theirs, original);

            std::vector<unsigned char> image(original.begin(), original.end());
            const bool moved = sort_dir_image(image, order);
            ASSERT_TRUE(on_file::sort_file(theirs, order));
            const std::string got(image.begin(), image.end()), want = read_bytes(theirs);
            // The size is checked before the contents because the copies further down index into
            // got by record number. The image keeps its tail; it is the sort step of a plan that
            // drops it from the file.
            ASSERT_EQ(got.size(), original.size()) << "n=" << n;
            // Comparing inside ASSERT_TRUE keeps a failure message short; ASSERT_EQ would print
            // both images, which can hold 4000 records.
            ASSERT_TRUE(got == want) << "order " << order << ", " << n << " records, round " << round;
            // The return value must tell whether any byte changed, since a caller can rely on it
            // to skip writing.
            EXPECT_EQ(!moved, got == original) << "n=" << n;
            if (round % 4 == 3) {
                EXPECT_FALSE(moved) << "n=" << n;
            }
            (moved ? rewritten : unchanged)++;

            // Independent of the reference: the result is in order.
            if (order >= 0 && order <= 2) {
                // Record k lies at k * dir_record_size because the header takes slot 0. Starting
                // at 2 compares records 1 and 2 first, and with n of 0 or 1 the loop does not run.
                for (std::size_t k = 2; k <= static_cast<std::size_t>(n); ++k) {
                    file_record a, b;
                    std::memcpy(a.bytes.data(), got.data() + (k - 1) * dir_record_size, dir_record_size);
                    std::memcpy(b.bytes.data(), got.data() + k * dir_record_size, dir_record_size);
                    ASSERT_LE(compare_records(a, b, order), 0) << "n=" << n << " at " << k;
                }
            }
        }
    }
    // These totals guard the test itself: if the generated data never moved, or always moved, one
    // half of the checks on the return value would have gone unexercised.
    EXPECT_GT(rewritten, 0);
    EXPECT_GT(unchanged, 0);
}

// The order value indexes the table directly, so a new value in the instantiation below needs a
// name here, and a negative one cannot be used.
std::string order_name(const ::testing::TestParamInfo<std::int16_t> &info) {
    static const char *names[] = {"ByName", "ByDownloads", "ByUploadTime", "UnknownOrder"};
    return names[info.param];
}

// Order 3 is no known order and every pair compares equal under it, yet both sorts must still
// leave the same bytes.
INSTANTIATE_TEST_SUITE_P(AllOrders, SortDifferential, ::testing::Values(0, 1, 2, 3), order_name);

// ---------------------------------------------------------------------------
// Orders that matter to the operator.

struct order_case {
    const char *what;
    std::int16_t order;
    std::vector<file_record> records;
    std::vector<std::string> expected_names;
};

// Sets the date text independently of the upload time, so the two can contradict each other, as
// "01/01/80" with the largest time does.
file_record dated(const char *name, const char *date, std::uint32_t time) {
    file_record r = record_named(name, 0, time);
    r.set_date(date);
    return r;
}

// The image as a string and back, for the helpers of this file.
std::vector<unsigned char> image_of(const std::string &bytes) { return {bytes.begin(), bytes.end()}; }
std::string text_of(const std::vector<unsigned char> &image) { return {image.begin(), image.end()}; }

TEST(SortDirImage, OrdersTheOperatorSees) {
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
    for (const auto &c : cases) {
        std::vector<unsigned char> image =
            image_of(dir_image(header_of(static_cast<std::uint32_t>(c.records.size())), c.records));
        // Each case must start out of order, because a sort that moves nothing returns false.
        EXPECT_TRUE(sort_dir_image(image, c.order)) << c.what;
        EXPECT_EQ(names_in(text_of(image)), c.expected_names) << c.what;
    }
}

// The header's count and the number of records actually present vary separately. With a count of 2
// over C, B, A only the first two are exchanged, giving B, C, A.
TEST(SortDirImage, CountsThatReachNoOrFewRecords) {
    struct count_case {
        const char *what;
        std::uint32_t count;
        // At most 3, the length of the names table the records are built from.
        int records_held;
        bool moved;
        std::vector<std::string> expected_names;
    };
    const count_case cases[] = {
        {"no record", 0, 3, false, {"C", "B", "A"}},
        {"a single record", 1, 3, false, {"C", "B", "A"}},
        {"only the counted records move", 2, 3, true, {"B", "C", "A"}},
        {"a count beyond the image sorts what it holds", 10, 3, true, {"A", "B", "C"}},
        {"a count above 32767 reaches no record", 40000, 3, false, {"C", "B", "A"}},
        {"an empty image", 0, 0, false, {}},
    };
    for (const auto &c : cases) {
        std::vector<file_record> records;
        const char *names[] = {"C", "B", "A"};
        for (int i = 0; i < c.records_held; ++i) records.push_back(record_named(names[i]));
        // Holding no records here means an image of zero bytes, without even a header, unlike the
        // first case, where a header counts 0 and three records follow.
        const std::string original = c.records_held ? dir_image(header_of(c.count), records) : "";
        std::vector<unsigned char> image = image_of(original);
        EXPECT_EQ(sort_dir_image(image, sort_by_name), c.moved) << c.what;
        EXPECT_EQ(image.size(), original.size()) << c.what;
        EXPECT_EQ(names_in(text_of(image)), c.expected_names) << c.what;
        // Names alone would miss a change to the header or to other fields, so an unmoved image is
        // compared byte for byte.
        if (!c.moved) {
            EXPECT_EQ(text_of(image), original) << c.what << ": left as it was";
        }
    }
}

}  // namespace
