// The walk over an extended-description image and the compaction built on it.
#include "app/bbsdata/ext_walk.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
// Each name has the padded shape of eight characters, a dot and three more, 12 in all, so an
// entry's 13-byte name field has room for exactly one closing NUL.
const std::string A = "ALPHA   .ZIP", B = "BRAVO   .ZIP", C = "CHARLIE .TXT";

// An entry of 10,000 text bytes: too long to be read, stepped over whole.
bytes damaged_entry(const std::string &padded) { return ext_entry_bytes(padded, std::string(10000, 'd')); }
}  // namespace

// An entry is a 15-byte header followed by its text, so the second starts at 15 + 7 = 22 and the
// third at 22 + 15 + 0 = 37.
TEST(ExtWalk, StepsOverEachTextByItsLength) {
    bytes image = concat({ext_entry_bytes(A, "first\r\n"), ext_entry_bytes(B, ""), ext_entry_bytes(C, "third one")});
    // Preset to a value that cannot be right, so that the 0 expected below proves the walk wrote
    // it.
    std::size_t tail = 99;
    std::vector<ext_entry> e = ext_walk(image, &tail);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].offset, 0u);
    EXPECT_EQ(e[0].length, 7u);
    EXPECT_EQ(e[1].offset, 22u);
    EXPECT_EQ(e[1].length, 0u);
    EXPECT_EQ(e[2].offset, 37u);
    EXPECT_EQ(ext_entry_name(image, e[2]), C);
    EXPECT_FALSE(e[2].cut_short());
    EXPECT_EQ(tail, 0u);
}

TEST(ExtWalk, EndOfImageCutsAnEntryOrAHeaderShort) {
    bytes whole = concat({ext_entry_bytes(A, "abc"), ext_entry_bytes(B, "0123456789")});
    // The whole image is 18 + 25 = 43 bytes. Without the last 4, the second entry still has its
    // header at 18 and 6 of its 10 text bytes from 33 on, so it is listed but marked as cut short.
    bytes text_cut(whole.begin(), whole.end() - 4);
    std::vector<ext_entry> e = ext_walk(text_cut);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[1].cut_short());
    EXPECT_EQ(e[1].available, 6u);

    // Ten bytes cannot hold a 15-byte header, so they make no entry and are reported as the tail
    // instead. The sound length ends before them, at 15 + 3 = 18.
    bytes header_cut = concat({ext_entry_bytes(A, "abc"), bytes(10, 'Q')});
    std::size_t tail = 0;
    EXPECT_EQ(ext_walk(header_cut, &tail).size(), 1u);
    EXPECT_EQ(tail, 10u);
    EXPECT_EQ(ext_sound_length(header_cut), 18u);
    EXPECT_EQ(ext_sound_length(text_cut), 18u);
    EXPECT_EQ(ext_sound_length(whole), whole.size());
}

TEST(ExtWalk, NamesMatchByteForByteUpToTheNul) {
    bytes image = ext_entry_bytes(A, "t");
    ext_entry e = ext_walk(image)[0];
    EXPECT_TRUE(ext_name_matches(image, e, A));
    // The comparison ends at the NUL, so a name that carries its own NUL still matches.
    EXPECT_TRUE(ext_name_matches(image, e, A + std::string(1, '\0')));
    EXPECT_FALSE(ext_name_matches(image, e, "alpha   .zip"));  // no case folding
    EXPECT_FALSE(ext_name_matches(image, e, "ALPHA.ZIP"));     // the padded form is compared
}

TEST(ExtWalk, CompactionTable) {
    bytes ea = ext_entry_bytes(A, "text of a\r\n"), eb = ext_entry_bytes(B, "b"), ec = ext_entry_bytes(C, "");
    bytes eb2 = ext_entry_bytes(B, "second b");
    struct row {
        const char *what;
        bytes image;
        std::string name;
        bytes expected;
    } rows[] = {
        {"middle entry goes, the last moves forward", concat({ea, eb, ec}), B, concat({ea, ec})},
        {"every entry of the name goes", concat({eb, ea, eb2, ec}), B, concat({ea, ec})},
        {"absent name changes nothing", concat({ea, eb, ec}), "DELTA   .   ", concat({ea, eb, ec})},
        {"damaged entries go with any delete", concat({ea, damaged_entry(C), eb}), "DELTA   .   ", concat({ea, eb})},
        {"a header cut short at the end goes", concat({ea, bytes(9, 'z')}), B, ea},
        {"an entry cut short at the end goes", concat({ea, bytes(eb2.begin(), eb2.end() - 2)}), C, ea},
        {"a zero-length entry is an entry", concat({ec, ea}), A, ec},
        {"empty stays empty", {}, A, {}},
    };
    // Expected images are compared byte for byte, so the entries that stay must also keep their
    // order and their headers.
    for (const row &r : rows) EXPECT_EQ(ext_image_without(r.image, r.name), r.expected) << r.what;
}

TEST(ExtWalk, HeaderHoldsNameAndLittleEndianLength) {
    // The two bytes of the length differ, which makes a swapped order show: 0x0263 is stored as
    // 0x63, then 0x02. Byte 12 is the NUL behind the name.
    bytes h = ext_make_header(A, 0x0263);
    ASSERT_EQ(h.size(), 15u);
    EXPECT_EQ(std::string(h.begin(), h.begin() + 12), A);
    EXPECT_EQ(h[12], 0);
    EXPECT_EQ(h[13], 0x63);
    EXPECT_EQ(h[14], 0x02);
}
