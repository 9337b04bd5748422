// The walk of an .EXT file on disk entry by entry agrees with the walk of
// its image, and stops after the most entries an area can have.
#include "app/bbsdata/ext_stream.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The three vectors run in parallel: names[k] and texts[k] belong to entries[k].
struct walked {
    std::vector<ext_entry> entries;
    std::vector<std::string> names, texts;
    std::uint64_t tail = 0;
};

walked stream_walk(const fs::path &p, bool *too_long = nullptr) {
    pf_file f = pf_open_host(p.string(), pf_mode::read_only);
    walked w;
    ext_stream s(f);
    ext_entry e;
    ext_header h;
    // Each text is read between two calls of next, so read_text must not disturb the place where
    // the walk goes on.
    while (s.next(e, h)) {
        w.entries.push_back(e);
        w.names.emplace_back(ext_header_name(h));
        std::string t;
        EXPECT_TRUE(s.read_text(e, t));
        w.texts.push_back(t);
    }
    // next also returns false when reading fails, so without this check a walk broken off early
    // could pass for a short file.
    EXPECT_FALSE(s.failed());
    w.tail = s.tail();
    if (too_long) *too_long = s.too_long();
    return w;
}

TEST(ExtStream, AgreesWithTheWalkOfTheImage) {
    const bytes ea = ext_entry_bytes("ALPHA   .ZIP", "text of a\r\n"), eb = ext_entry_bytes("BETA    .ZIP", "b");
    bytes damaged = ext_entry_bytes("DAMAGED .ZIP", "");
    // The length sits in bytes 13 and 14 of the header, low byte first: 0x2710 is 10,000.
    damaged[13] = 0x10;  // 10,000: damaged, its text runs on
    damaged[14] = 0x27;
    const std::vector<bytes> images = {
        {},
        concat({ea, eb}),
        concat({ea, bytes(9, 'z')}),                              // a header cut short
        concat({ea, bytes(eb.begin(), eb.end() - 1)}),            // an entry cut short
        concat({eb, damaged, ea}),                                // a damaged entry swallows the rest
        bytes(15 * 3, 0),                                         // empty names, length 0
    };
    // The process id keeps runs going on at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("ambrel-ext-stream-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const bytes &image = images[i];
        write_file(dir / "A.EXT", image);
        std::size_t tail = 0;
        // The walk over the image in memory sets the expected values, so the two walks must agree
        // on damaged and cut entries too, whatever rule they follow.
        const std::vector<ext_entry> want = ext_walk(image, &tail);
        const walked got = stream_walk(dir / "A.EXT");
        ASSERT_EQ(got.entries.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(got.entries[k].offset, want[k].offset);
            EXPECT_EQ(got.entries[k].length, want[k].length);
            EXPECT_EQ(got.entries[k].available, want[k].available);
            EXPECT_EQ(got.names[k], ext_entry_name(image, want[k]));
            // The text begins behind the 15-byte header, and extent() counts from the start of the
            // entry, header included.
            EXPECT_EQ(got.texts[k], std::string(image.begin() + static_cast<long>(want[k].offset + 15),
                                                image.begin() + static_cast<long>(want[k].offset + want[k].extent())));
        }
        EXPECT_EQ(got.tail, tail);
    }
    fs::remove_all(dir);
}

TEST(ExtStream, StopsAfterTheMostEntriesAnAreaCanHave) {
    fs::path dir = fs::temp_directory_path() / ("ambrel-ext-limit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Fifteen zero bytes are a header with length 0, the smallest entry there is, so the file
    // holds exactly entry_limit of them.
    write_file(dir / "EXACT.EXT", bytes(15 * std::size_t{ext_stream::entry_limit}, 0));
    write_file(dir / "MORE.EXT", bytes(15 * (std::size_t{ext_stream::entry_limit} + 1), 0));
    bool too_long = true;
    EXPECT_EQ(stream_walk(dir / "EXACT.EXT", &too_long).entries.size(), ext_stream::entry_limit);
    EXPECT_FALSE(too_long);
    // One entry more gives the same number of entries, and only too_long tells the two files
    // apart. Stopping at the limit is not a failure either, as stream_walk expects failed() to be
    // false.
    EXPECT_EQ(stream_walk(dir / "MORE.EXT", &too_long).entries.size(), ext_stream::entry_limit);
    EXPECT_TRUE(too_long);
    fs::remove_all(dir);
}

}  // namespace
