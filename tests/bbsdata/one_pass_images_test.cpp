// The one-pass builders of a bulk change (several insertions at the front,
// several removals, several names out of an .EXT image, several entries put into one, every
// first text)
// against the one-step builders applied one after another, on random
// images: whole ones, ones with bytes behind the counted records, ones cut
// short inside the counted records, and .EXT images with damaged entries
// and a cut-short end.
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/record_identity.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace fixture;

namespace {

// A .dir image counting `count` records, with `present` whole records and
// `extra` bytes behind them, every byte random.
dir_image random_image(std::mt19937 &rng, std::uint32_t count, std::uint32_t present, std::size_t extra) {
    dir_image image;
    // The one record added to `present` is the header, which takes up the first record's place in
    // the image.
    image.bytes.resize((present + 1) * dir_record_size + extra);
    for (auto &b : image.bytes) b = static_cast<unsigned char>(rng());
    dir_header h = image.header();
    // The records are counted by the low 16 bits alone, so setting bit 16 leaves the number of
    // records as it was.
    h.set_file_count(count | (rng() % 2 ? 0x10000u : 0u));  // high bits that a rewrite clears
    std::copy(h.bytes.begin(), h.bytes.end(), image.bytes.begin());
    return image;
}

file_record random_record(std::mt19937 &rng) {
    file_record r;
    for (auto &b : r.bytes) b = static_cast<unsigned char>(rng());
    return r;
}

// `count` is what the header claims and `present` is how many whole records follow it. When
// `present` is smaller, the image ends inside the counted records.
struct image_case {
    std::uint32_t count, present;
    std::size_t extra;
};

// For example, {20, 12, 50} claims 20 records but holds 12 and 50 bytes of a thirteenth, while {7,
// 7, 144 * 3 + 17} has three records' worth of bytes and 17 more behind the counted ones.
const image_case image_cases[] = {
    {0, 0, 0},   {0, 0, 100},  {1, 1, 0},    {7, 7, 0},    {7, 7, 144 * 3 + 17},
    {20, 20, 1}, {20, 12, 50}, {20, 12, 0},  {5, 0, 60},   {40, 40, 144 * 40},
};

}  // namespace

TEST(OnePassImages, InsertionsAtTheFrontAreTheInsertionsOneAfterAnother) {
    std::mt19937 rng(7);
    for (const image_case &c : image_cases) {
        for (int round = 0; round < 20; ++round) {
            const dir_image image = random_image(rng, c.count, c.present, c.extra);
            // Up to five records, and sometimes none. With none, the loop below leaves the image
            // as it is, so the one-pass builder must return it unchanged too, high count bits
            // included.
            std::vector<file_record> records(rng() % 6);
            for (auto &r : records) r = random_record(rng);
            dir_image one_by_one = image;
            // Each step starts from the result of the one before, so a later record goes in front
            // of the earlier ones. The one-pass builder has to arrive at that same reversed order.
            for (const file_record &r : records) one_by_one.bytes = image_with_front_record(one_by_one, r);
            EXPECT_EQ(image_with_front_records(image, records), one_by_one.bytes)
                << c.count << " counted, " << c.present << " present, " << records.size() << " inserted";
        }
    }
}

TEST(OnePassImages, RemovalsAreTheRemovalsOneAfterAnother) {
    std::mt19937 rng(11);
    for (const image_case &c : image_cases) {
        // Only records that are both counted and present can be removed: 12 of them for {20, 12,
        // 50}. Cases without such a record are skipped, which also keeps the remainder by `whole`
        // below from dividing by zero.
        const std::uint32_t whole = std::min(c.count, c.present);
        if (whole == 0) continue;
        for (int round = 0; round < 40; ++round) {
            const dir_image image = random_image(rng, c.count, c.present, c.extra);
            // Numbers of this image in a random order; the step-by-step
            // removal takes each where its record stands by then.
            std::vector<std::uint32_t> all(whole);
            // Numbers start at 1 because place 0 holds the header.
            std::iota(all.begin(), all.end(), 1u);
            std::shuffle(all.begin(), all.end(), rng);
            all.resize(1 + rng() % whole);
            dir_image one_by_one = image;
            std::vector<std::uint32_t> done;
            for (std::uint32_t d : all) {
                std::uint32_t at = d;
                // Each record already removed from in front moves this one forward by one. After 2
                // and 5 are gone, record 7 stands at 5, while record 3 stands at 2.
                for (std::uint32_t e : done) at -= e < d ? 1 : 0;
                one_by_one.bytes = image_without_record(one_by_one, at);
                done.push_back(d);
            }
            // The one-pass builder gets the numbers unsorted, and they all refer to the image as
            // it was before any removal.
            EXPECT_EQ(image_without_records(image, all), one_by_one.bytes)
                << c.count << " counted, " << c.present << " present, " << all.size() << " removed";
        }
    }
}

TEST(OnePassImages, FindingPassesOverRemovedRecords) {
    const file_record x = make_record("X       .ZIP", "x"), y = make_record("Y       .ZIP", "y");
    const dir_image image{dir_bytes(4, {x, y, x, x})};
    // Indexed by record number, so it has five places for four records, and index 0 belongs to the
    // header.
    std::vector<bool> gone(5, false);
    EXPECT_EQ(find_record(image, identity_of(x, 3), gone), 3u) << "the hint first";
    gone[3] = true;
    EXPECT_EQ(find_record(image, identity_of(x, 3), gone), 1u) << "else the first one left";
    gone[1] = true;
    EXPECT_EQ(find_record(image, identity_of(x, 3), gone), 4u);
    gone[4] = true;
    // With all three copies of x marked as gone, 0 means that nothing was found. It cannot be
    // mistaken for a record, since numbers start at 1.
    EXPECT_EQ(find_record(image, identity_of(x, 3), gone), 0u);
    // The hint 9 lies beyond the four records. It is only a hint, so the search still finds y at
    // 2.
    EXPECT_EQ(find_record(image, identity_of(y, 9), gone), 2u);
}

TEST(OnePassImages, NamesOutOfAnExtImageAreTheNamesOneAfterAnother) {
    std::mt19937 rng(5);
    // Entry names as other programs leave them too: not padded, lower case.
    const std::vector<std::string> pool = {"ALPHA   .ZIP", "alpha.zip", "BRAVO   .ZIP", "Bravo.Zip", "CHARLIE .TXT",
                                           "DELTA   .   ", "delta",     "ECHO    .ARJ", "x y.zip"};
    for (int round = 0; round < 300; ++round) {
        bytes image;
        for (int e = 0, n = static_cast<int>(rng() % 12); e < n; ++e) {
            const std::string &name = pool[rng() % pool.size()];
            const std::size_t length = rng() % 20 == 0 ? 10000 : rng() % 40;  // now and then a damaged one
            // Each entry's text repeats a letter of its own, so when a name occurs twice the
            // result shows which of the two entries was kept or found.
            image = concat({image, ext_entry_bytes(name, std::string(length, static_cast<char>('a' + e)))});
        }
        // One image in three loses up to 29 bytes, enough to end inside a text or inside a 15-byte
        // header. The minimum keeps the new size from wrapping below zero on a short image.
        if (rng() % 3 == 0) image.resize(image.size() - std::min<std::size_t>(image.size(), rng() % 30));
        ext_names names;
        bytes one_by_one = image;
        for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k) {
            const std::string &name = pool[rng() % pool.size()];
            // A batch can mix both ways of matching a name, so the flag is kept for each name and
            // decides which one-step function serves as its reference.
            const bool of_file = rng() % 2;
            names.add(name, of_file);
            one_by_one = of_file ? ext_image_without_file(one_by_one, name) : ext_image_without(one_by_one, name);
        }
        EXPECT_EQ(ext_image_without(image, names), one_by_one) << "round " << round;

        // Built once from the image and then asked for each name in both ways. Every answer must
        // equal that of a separate search through the image.
        const ext_first_entries first(image);
        for (const std::string &name : pool) {
            for (const bool of_file : {false, true}) {
                const auto one = of_file ? ext_first_text_of_file(image, name) : ext_first_text(image, name);
                const std::string *found = of_file ? first.text_of_file(name) : first.text(name);
                // A null pointer stands for the empty optional. The assertion stops the test if
                // they disagree, so `found` is not null when it is read below.
                ASSERT_EQ(one.has_value(), found != nullptr) << name << (of_file ? " of a file" : "");
                if (one) {
                    EXPECT_EQ(*one, *found) << name;
                }
            }
        }
    }
}

TEST(OnePassImages, EntriesPutIntoAnExtImageAreThePutsOneAfterAnother) {
    std::mt19937 rng(11);
    const std::vector<std::string> pool = {"ALPHA   .ZIP", "alpha.zip", "BRAVO   .ZIP", "CHARLIE .TXT", "DELTA   .   "};
    for (int round = 0; round < 300; ++round) {
        bytes image;
        for (int e = 0, n = static_cast<int>(rng() % 10); e < n; ++e) {
            const std::size_t length = rng() % 20 == 0 ? 10000 : rng() % 40;  // now and then a damaged one
            image = concat({image, ext_entry_bytes(pool[rng() % pool.size()], std::string(length, static_cast<char>('a' + e)))});
        }
        if (rng() % 3 == 0) image.resize(image.size() - std::min<std::size_t>(image.size(), rng() % 30));
        std::vector<std::string> texts;
        for (int k = 0, n = 1 + static_cast<int>(rng() % 5); k < n; ++k)
            texts.push_back(std::string(rng() % 30, static_cast<char>('A' + k)));
        std::vector<ext_put> puts;
        bytes one_by_one = image;
        // `texts` is complete before this loop, and `pool` does not change, so no string moves
        // while `puts` is being filled and used.
        for (const std::string &text : texts) {
            const std::string &name = pool[rng() % pool.size()];
            puts.push_back({name, text});
            // A put replaces: entries of that name go first, then the new one is added at the end.
            // Putting A, B and A again leaves B followed by the second A. The removal also drops a
            // cut-short end, so the new header starts where an entry may start.
            one_by_one = ext_image_without(one_by_one, name);
            // Texts here have at most 29 bytes, so the cast to the 16-bit length loses nothing.
            ext_append_entry(one_by_one, name, text.data(), static_cast<std::uint16_t>(text.size()));
        }
        EXPECT_EQ(ext_image_with_puts(image, puts), one_by_one) << "round " << round;
    }
}
