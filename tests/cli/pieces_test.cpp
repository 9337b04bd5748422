// The shared pieces of ambrelutil in process: naming areas, CP437 as UTF-8,
// and the content comparison.
#include "app/cli/bbs_session.h"
#include "app/cli/same_content.h"
#include "app/cli/utf8_text.h"
#include "tools/samplebbs/scratch_dir.h"
#include "window/device/cp437.h"

#include <gtest/gtest.h>

namespace {

directory_record area(const char *name, const char *filename) {
    directory_record r;
    r.set_name(name);
    r.set_filename(filename);
    return r;
}

TEST(area_selection, number_name_and_data_file_name) {
    const std::vector<directory_record> table = {area("Main Files", "MAIN"), area("2", "TWO"), area("Games", "Main Files"),
                                                 area("main", "GAMES")};
    const struct {
        const char *argument;
        int index;
    } cases[] = {
        {"1", 0}, {"4", 3}, {"001", 0},     // numbers first, as the lists show them
        {"2", 1},                           // the number 2, not the area named "2"
        {"5", -1}, {"0", -1}, {"-1", -1},   // out of range, and no area has these names
        {"main files", 0}, {"MAIN FILES", 0}, {"games", 2}, {"Main", 3},  // names before data file names
        {"two", 1}, {"GaMeS", 2},           // a data file name, any case
        {"", -1}, {"Main Files ", -1}, {"1234", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(find_area(table, c.argument), c.index) << '"' << c.argument << '"';

    std::vector<int> chosen;
    EXPECT_TRUE(select_areas(table, {}, chosen));
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(select_areas(table, {"games", "1", "GAMES", "two"}, chosen));
    EXPECT_EQ(chosen, (std::vector<int>{2, 0, 1}));  // in the order given, each once
    EXPECT_FALSE(select_areas(table, {"1", "nothing"}, chosen));
}

TEST(utf8_text, ascii_stays_and_every_high_byte_is_its_character) {
    std::string all;
    for (int c = 1; c < 0x80; ++c) all += static_cast<char>(c);
    EXPECT_EQ(cp437_to_utf8(all), all);
    for (int c = 0x80; c <= 0xFF; ++c) {
        const std::string u = cp437_to_utf8(std::string(1, static_cast<char>(c)));
        // Decode the UTF-8 sequence and map it back through the device layer's table.
        ASSERT_GE(u.size(), 2u) << c;
        char32_t cp = u.size() == 2 ? ((u[0] & 0x1F) << 6) | (u[1] & 0x3F)
                                    : ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
        EXPECT_EQ(cp, cp437_to_unicode(static_cast<unsigned char>(c))) << c;
        EXPECT_EQ(unicode_to_cp437(cp), c) << c;
    }
    EXPECT_EQ(cp437_to_utf8("Caf\x82 \xdb"), "Caf\xc3\xa9 \xe2\x96\x88");
}

TEST(same_content, groups_only_equal_bytes_and_reads_only_shared_sizes) {
    scratch_dir dir;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a", "same bytes"}, {"b", "other byte"}, {"c", "same bytes"}, {"d", ""},  {"e", ""},
        {"f", "unique size!"}, {"g", "same bytes"}, {"h", "xyz"},      {"i", "xyz"},
    };
    std::vector<content_file> list;
    for (const auto &[name, bytes] : files) list.push_back({bytes.size(), dir.write(name, bytes)});
    list.push_back({10, dir / "gone"});  // listed with a shared size, not there when read
    std::vector<std::string> errors;
    const auto groups = same_content_groups(list, [&](const std::string &path, int) { errors.push_back(path); });
    EXPECT_EQ(groups, (std::vector<std::vector<std::size_t>>{{0, 2, 6}, {7, 8}}));  // empty files are no group
    EXPECT_EQ(errors, std::vector<std::string>{dir / "gone"});
}

}  // namespace
