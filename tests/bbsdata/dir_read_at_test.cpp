// The .dir readers: the header, one record by number, a run of records and
// the whole image within its bound, on well-formed and hostile files.
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/bbsdata/dir_load.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Byte i of record n is n * 7 + i, cut to 8 bits: record 1 starts with 7, record 2 with 14. A read
// that is off by a byte or by one record therefore does not match. The pattern repeats after 256
// records, so records 1 and 257 are equal.
file_record numbered(int n) {
    file_record r;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<unsigned char>(n * 7 + i);
    return r;
}

// Numbering starts at 1 because slot 0 of the file is the header: element k of the vector is
// record k + 1.
std::vector<file_record> numbered_records(int count) {
    std::vector<file_record> out;
    for (int i = 1; i <= count; ++i) out.push_back(numbered(i));
    return out;
}

// The filler stops at byte 140, where the four bytes of the count begin. It is not zero, so a
// header that was only partly read does not compare equal.
dir_header header_counting(std::uint32_t count) {
    dir_header h;
    for (std::size_t i = 0; i < 140; ++i) h.bytes[i] = static_cast<unsigned char>(0x30 + i % 11);
    h.set_file_count(count);
    return h;
}

// A .dir file of `present` numbered records behind a header counting
// `count`, with `extra` bytes of a record cut short at its end.
std::string dir_bytes(std::uint32_t count, int present, std::size_t extra = 0) {
    // The count and the records present are independent, which lets a row claim ten records and
    // hold three.
    return dir_file_bytes(header_counting(count), numbered_records(present)) + std::string(extra, 'z');
}

pf_file open_read(const std::string &host_path) { return pf_open_host(host_path, pf_mode::read_only); }

TEST(read_dir_header, whole_header_only) {
    scratch_dir dir;
    struct {
        const char *what;
        std::string bytes;
        bool read;
    } cases[] = {
        {"header and records", dir_bytes(3, 3), true},
        {"header alone", dir_bytes(0, 0), true},
        {"count 0xFFFFFFFF", dir_bytes(0xFFFFFFFFu, 1), true},
        {"one byte short", dir_bytes(3, 0).substr(0, 143), false},
        {"0-byte file", "", false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        pf_file f = open_read(dir.write("A.dir", k.bytes));
        ASSERT_TRUE(f.is_open());
        dir_header h;
        // The header is read only when its 144 bytes are there: 143 bytes fail, while a header
        // alone passes. The count is not checked against the file, so 0xFFFFFFFF in front of one
        // record is still a good header.
        ASSERT_EQ(read_dir_header(f, h), k.read);
        if (k.read) {
            EXPECT_EQ(std::string(h.bytes.begin(), h.bytes.end()), k.bytes.substr(0, 144));
        }
    }
}

TEST(read_dir_record, by_number_whatever_the_count) {
    scratch_dir dir;
    // Three whole records and a fourth cut short; the count names ten.
    pf_file f = open_read(dir.write("A.dir", dir_bytes(10, 3, 100)));
    ASSERT_TRUE(f.is_open());
    struct {
        // The numbers are 64-bit so that -1 and 0xFFFFFFFF reach the reader as they are. Record 4
        // has only 100 of its 144 bytes and fails; 0 would be the header and is refused. Asking
        // for 3 before 2 makes the reader go backwards in the file.
        std::int64_t n;
        bool read;
    } cases[] = {{1, true}, {3, true}, {2, true}, {4, false}, {10, false}, {0, false}, {-1, false},
                 {0xFFFFFFFFll, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.n);
        // The record starts with other content, so a call that reports success without filling it
        // fails the comparison below.
        file_record r = numbered(99);
        ASSERT_EQ(read_dir_record(f, k.n, r), k.read);
        if (k.read) {
            EXPECT_EQ(r.bytes, numbered(static_cast<int>(k.n)).bytes);
        }
    }
    // After a failed read a later one still finds its record.
    file_record r;
    ASSERT_TRUE(read_dir_record(f, 2, r));
    EXPECT_EQ(r.bytes, numbered(2).bytes);

    pf_file empty = open_read(dir.write("E.dir", ""));
    EXPECT_FALSE(read_dir_record(empty, 1, r));
}

TEST(read_dir_records, a_run_ending_at_the_first_record_cut_short) {
    scratch_dir dir;
    struct {
        const char *what;
        std::string bytes;
        // first is a record number and most an upper limit: from 3 with a limit of 10 in a file of
        // five gives records 3, 4 and 5. A first of 0 gives nothing at all, not a run moved up to
        // start at 1.
        std::uint32_t first, most;
        // expect_from is used only when records are expected; in rows with a count of 0 the
        // comparing loop does not run.
        int expect_from, expect_count;
    } cases[] = {
        {"all of them", dir_bytes(5, 5), 1, 5, 1, 5},
        {"fewer than there are", dir_bytes(5, 5), 1, 2, 1, 2},
        {"from the middle", dir_bytes(5, 5), 3, 10, 3, 3},
        {"count beyond the file", dir_bytes(10, 3), 1, 10, 1, 3},
        {"count 0xFFFFFFFF", dir_bytes(0xFFFFFFFFu, 4), 1, 65535, 1, 4},
        {"last record cut short", dir_bytes(4, 3, 143), 1, 4, 1, 3},
        {"across several reads", dir_bytes(700, 700), 2, 600, 2, 600},
        {"none asked", dir_bytes(5, 5), 1, 0, 1, 0},
        {"record 0 is the header", dir_bytes(5, 5), 0, 5, 1, 0},
        {"beyond the end", dir_bytes(5, 5), 9, 5, 1, 0},
        {"header cut short", dir_bytes(5, 0).substr(0, 100), 1, 5, 1, 0},
        {"0-byte file", "", 1, 5, 1, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        pf_file f = open_read(dir.write("A.dir", k.bytes));
        ASSERT_TRUE(f.is_open());
        const std::vector<file_record> got = read_dir_records(f, k.first, k.most);
        // The size has to be settled before the loop, which takes its bounds from the result. A
        // run shorter than asked is a normal result and has no error to report.
        ASSERT_EQ(got.size(), static_cast<std::size_t>(k.expect_count));
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].bytes, numbered(k.expect_from + static_cast<int>(i)).bytes) << "record " << i;
    }
}

TEST(read_dir_image, whole_files_up_to_the_bound) {
    scratch_dir dir;
    struct {
        const char *what;
        std::string bytes;
        // Whole records behind the header, worked out from the length and not from the count.
        // Three records and 50 bytes make 4 * 144 + 50 = 626 bytes: four whole slots, less the
        // header, is 3. A file of 70 bytes gives 0 and does not go below it.
        std::uint32_t whole_records;
    } cases[] = {
        {"header and records", dir_bytes(3, 3), 3},
        {"count beyond the file", dir_bytes(10, 3, 50), 3},
        {"count 0xFFFFFFFF", dir_bytes(0xFFFFFFFFu, 2), 2},
        {"header alone", dir_bytes(4, 0), 0},
        {"short file", dir_bytes(1, 0).substr(0, 70), 0},
        {"0-byte file", "", 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        pf_file f = open_read(dir.write("A.dir", k.bytes));
        dir_image image;
        image.bytes.assign(10, 0xEE);  // what was there before is dropped
        // A file too short for a header is still read as whole: the result tells whether the bytes
        // fit the bound, not whether they make a sound .dir file.
        ASSERT_EQ(read_dir_image(f, image.bytes), dir_image_read::whole);
        EXPECT_EQ(std::string(image.bytes.begin(), image.bytes.end()), k.bytes);
        EXPECT_EQ(image.whole_records(), k.whole_records);
    }
    // The image of a hostile count names only the records it holds.
    pf_file f = open_read(dir.write("B.dir", dir_bytes(0xFFFFFFFFu, 2, 20)));
    dir_image image;
    ASSERT_EQ(read_dir_image(f, image.bytes), dir_image_read::whole);
    // count() is the low 16 bits of what the header claims, here 65535, so it is no bound for
    // access. has_record() goes by the bytes held: record 3 has only 20 of them and is refused.
    EXPECT_EQ(image.count(), 65535);
    EXPECT_TRUE(image.has_record(2));
    EXPECT_FALSE(image.has_record(3));
}

TEST(read_dir_image, never_holds_more_than_the_bound) {
    scratch_dir dir;
    // The largest count of 16 bits sets the bound: 65535 records and the header are 65536 * 144 =
    // 9437184 bytes. The assertion below ties dir_image_limit to that figure.
    const std::string at_bound = dir_bytes(65535, 65535);
    ASSERT_EQ(at_bound.size(), dir_image_limit);
    struct {
        const char *what;
        std::size_t length;
        dir_image_read expect;
    } cases[] = {
        {"a record short of the bound", dir_image_limit - dir_record_size, dir_image_read::whole},
        {"exactly the bound", dir_image_limit, dir_image_read::whole},
        {"one byte beyond", dir_image_limit + 1, dir_image_read::too_large},
        {"far beyond", dir_image_limit * 2 + 77, dir_image_read::too_large},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes = at_bound;
        // Cuts the file for the first row and pads it with 'q' for the rows beyond the bound.
        bytes.resize(k.length, 'q');
        pf_file f = open_read(dir.write("A.dir", bytes));
        std::vector<unsigned char> image;
        ASSERT_EQ(read_dir_image(f, image), k.expect);
        // Capacity and not size is checked, because a vector that grows by doubling could reserve
        // far more than it holds.
        EXPECT_LE(image.capacity(), dir_image_limit);
        // A file that is too large still leaves its first dir_image_limit bytes in the vector, so
        // callers must go by the result and not by whether the image is empty.
        const std::size_t held = std::min(k.length, dir_image_limit);
        ASSERT_EQ(image.size(), held);
        EXPECT_EQ(std::string(image.begin(), image.end()), bytes.substr(0, held));
    }
}

// A file too large to be read whole is not read for a change (the plan's
// steps on it: tests/change/change_apply_bounds_test.cpp).
TEST(read_dir_image, a_file_beyond_the_bound_is_not_loaded_for_a_change) {
    scratch_dir dir;
    std::string bytes = dir_file_bytes(header_counting(3), numbered_records(3));
    // The header still counts three sound records; the length alone, one byte over the bound,
    // makes the load fail.
    bytes.resize(dir_image_limit + 1, 'q');
    const std::string path = dir.write("A.dir", bytes);

    dir_image image;
    const write_status beyond = load_dir_for_change(path, image);
    EXPECT_EQ(beyond.code, write_status::failed);
    EXPECT_TRUE(beyond.damaged);
    EXPECT_LE(image.bytes.capacity(), dir_image_limit);
    // The refused load has left the file on disk as it was.
    EXPECT_EQ(read_whole_file(path), bytes);

    // One byte less and it is read whole.
    bytes.resize(dir_image_limit);
    // Written under the same name, so path now leads to the shorter file.
    dir.write("A.dir", bytes);
    dir_image at_bound;
    EXPECT_TRUE(load_dir_for_change(path, at_bound).ok());
    EXPECT_EQ(std::string(at_bound.bytes.begin(), at_bound.bytes.end()), bytes);
}

}  // namespace
