/*
 * Writes .dir files into a scratch directory and reads them back through dir_reader, record by
 * record until next() returns false. The header's count and the records really present are set
 * apart from each other, and reading has to stop at whichever ends first. Files that are empty,
 * cut, missing or a directory must end the same loop at once.
 */
#include "app/bbsdata/dir_stream.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

namespace {

file_record numbered(int n) {
    file_record r;
    // Byte i holds n + i cut to 8 bits, so neighbouring records differ by one in each byte and a
    // skipped or repeated record shows.
    for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<unsigned char>(n + i);
    return r;
}

std::vector<file_record> numbered_records(int count) {
    std::vector<file_record> out;
    for (int i = 1; i <= count; ++i) out.push_back(numbered(i));
    return out;
}

std::vector<file_record> read_all(dir_reader &reader) {
    std::vector<file_record> out;
    file_record r;
    while (reader.next(r)) out.push_back(r);
    return out;
}

TEST(dir_reader, reads_the_counted_records_stopping_at_the_end_of_the_file) {
    scratch_dir dir;
    struct {
        const char *what;
        std::uint32_t count;
        int present;
        std::size_t extra_bytes;  // a record cut short at the end
        // expect_count is what the header claims, cut to 16 bits: 0x00010002 gives 2. expect_read
        // is what the file can deliver, so a count of 10 over three records gives 10 and 3.
        int expect_count, expect_read;
    } cases[] = {
        {"exact", 5, 5, 0, 5, 5},
        {"more records than counted", 2, 5, 0, 2, 2},
        {"count beyond the file", 10, 3, 0, 10, 3},
        {"partial last record", 4, 3, 100, 4, 3},
        {"count 0", 0, 3, 0, 0, 0},
        {"count 0xFFFFFFFF", 0xFFFFFFFFu, 3, 0, 65535, 3},
        {"high bits ignored", 0x00010002u, 5, 0, 2, 2},
        {"many records across reads", 700, 700, 0, 700, 700},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        dir_header h;
        // A byte outside the count, so that the comparison of headers covers more than the count.
        h.bytes[0] = 0x42;
        h.set_file_count(k.count);
        auto records = numbered_records(k.present);
        dir.write("A.dir", dir_file_bytes(h, records) + std::string(k.extra_bytes, 'z'));
        dir_reader reader(dir / "A.dir");
        ASSERT_TRUE(reader.is_open());
        EXPECT_EQ(reader.header().bytes, h.bytes);
        EXPECT_EQ(reader.count(), k.expect_count);
        auto got = read_all(reader);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(k.expect_read));
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].bytes, records[i].bytes) << "record " << i + 1;
        file_record r;
        EXPECT_FALSE(reader.next(r));  // stays at the end
    }
}

TEST(dir_reader, short_or_missing_files) {
    scratch_dir dir;
    dir.write("EMPTY.dir", "");
    dir_reader empty(dir / "EMPTY.dir");
    ASSERT_TRUE(empty.is_open());
    EXPECT_EQ(empty.count(), 0);
    EXPECT_TRUE(read_all(empty).empty());

    dir_header h;
    h.set_file_count(3);
    dir.write("CUT.dir", dir_file_bytes(h, {}).substr(0, 142));  // count cut after its low 16 bits
    dir_reader cut(dir / "CUT.dir");
    ASSERT_TRUE(cut.is_open());
    // The count lies at 140 to 143, so the 142 bytes kept hold its low half, 03 00. That is enough
    // for count(), though no record follows.
    EXPECT_EQ(cut.count(), 3);
    EXPECT_TRUE(read_all(cut).empty());

    dir_reader missing(dir / "NONE.dir");
    EXPECT_FALSE(missing.is_open());
    // Reading from a reader that did not open is allowed and gives no records.
    EXPECT_TRUE(read_all(missing).empty());

    dir.mkdir("FOLDER.dir");
    // The path exists here, so is_open() has to tell more than whether something has that name.
    dir_reader folder(dir / "FOLDER.dir");
    EXPECT_FALSE(folder.is_open());
}

}  // namespace
