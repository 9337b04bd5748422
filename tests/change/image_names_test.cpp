// The names of a .dir image in a hash table answer as a search of the image
// does, on random images and through random insertions, removals and
// rewrites.
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/names.h"
#include "app/change/image_names.h"
#include "tools/samplebbs/bbs_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

file_record random_record(std::mt19937 &rng) {
    static const char *const names[] = {"A.ZIP", "a.zip", "B.ZIP", "LONGNAME.TXT", "README", "X", "Y.ARJ", "Z.LZH"};
    file_record r = make_file_record(names[rng() % 8], "d", "u", 1, 0);
    if (rng() % 10 == 0) r.set_filename(std::string_view("C\0D.ZIP", 7));  // a name with a NUL in it
    return r;
}

dir_image random_image(std::mt19937 &rng) {
    std::vector<file_record> records;
    for (int k = static_cast<int>(rng() % 30); k > 0; --k) records.push_back(random_record(rng));
    dir_header h;
    // Now and then a count beyond the records held, or short of them.
    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    if (rng() % 5 == 0) count += rng() % 4;
    if (rng() % 5 == 0 && count > 2) count -= 2;
    h.set_file_count(count);
    const std::string bytes = dir_file_bytes(h, records);
    return dir_image{std::vector<unsigned char>(bytes.begin(), bytes.end())};
}

void expect_agree(const dir_image &image, const image_names &names, std::mt19937 &rng, const std::string &when) {
    for (int q = 0; q < 12; ++q) {
        const file_record asked = random_record(rng);
        const std::string padded = padded_form(asked.filename());
        EXPECT_EQ(names.taken(asked), find_record_by_name(image, padded) <= image.count()) << when << " " << padded;
    }
}

TEST(image_names, agree_with_a_search_of_the_image_as_records_come_and_go) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        dir_image image = random_image(rng);
        image_names names(image);
        expect_agree(image, names, rng, "seed " + std::to_string(seed) + " as read");
        // Changes only on images that hold every counted record, as the
        // plans' steps make them.
        if (image.count() > 0 && !image.has_record(image.count())) continue;
        for (int step = 0; step < 20; ++step) {
            const std::string when = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            switch (rng() % 3) {
            case 0: {
                std::vector<file_record> in{random_record(rng), random_record(rng)};
                image.bytes = image_with_front_records(image, in);
                for (const file_record &r : in) names.add(r);
                break;
            }
            case 1:
                if (image.count() > 0) {
                    const std::uint32_t d = 1 + rng() % image.count();
                    names.remove(image.record(d));
                    const std::vector<std::uint32_t> gone{d};
                    image.bytes = image_without_records(image, gone);
                }
                break;
            case 2:
                if (image.count() > 0) {
                    const std::uint32_t d = 1 + rng() % image.count();
                    const file_record now = random_record(rng);
                    names.remove(image.record(d));
                    names.add(now);
                    image.bytes = image_with_record(image, d, now);
                }
                break;
            }
            expect_agree(image, names, rng, when);
        }
    }
}

}  // namespace
