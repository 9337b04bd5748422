/*
 * Checks the master list from its smallest parts up: row texts and the level rule alone, then
 * whole lists written from a BBS on disk. The fixture writes that BBS into a scratch directory,
 * loads the configuration and then the area table, and its helper writes a list and reads it back
 * for comparison. Options switch between listing unreadable areas and leaving them out, and their
 * callbacks record what is echoed or ask for a stop. The last test brings its own BBS, with counts
 * too large for 16 bits in sum.
 */
#include "app/bbsdata/bbs_files.h"
#include "app/reports/master_list.h"
#include "tools/samplebbs/fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(list_rows, formats) {
    EXPECT_EQ(list_head_row("My %s BBS"), "BBS Name: My %s BBS\n\n");
    EXPECT_EQ(list_area_row("Games %d", 65535), "\nGames %d: 65535 Files\n");
    EXPECT_EQ(list_separator_row, std::string(41, '=') + "\n");
    EXPECT_EQ(list_total_row(70000), "\nTotal Number of Downloadable Files : 70000\n");

    // The size is set right in five columns, and a longer one widens the row instead of being cut:
    // "2K" gets three blanks, "120564K" none.
    const std::pair<const char *, const char *> sizes[] = {
        {"N/A", "  N/A"}, {"2K", "   2K"}, {"0K", "   0K"}, {"9999K", "9999K"}, {"120564K", "120564K"},
    };
    for (const auto &[text, shown] : sizes) {
        // Text already in the string must survive, because the row is appended to it.
        std::string row = "keep";
        append_list_file_row(row, "DOOM    .ZIP", text, "100% \x82");
        EXPECT_EQ(row, std::string("keepDOOM    .ZIP ") + shown + " 100% \x82\n");
    }
}

TEST(visibility, dsl_not_above_the_level) {
    directory_record a;
    a.set_dsl(10);
    EXPECT_TRUE(area_visible(a, 10));
    EXPECT_TRUE(area_visible(a, 999));
    EXPECT_FALSE(area_visible(a, 9));
    // A negative level must stay below every area; compared as unsigned, -1 would pass for the
    // highest level.
    EXPECT_FALSE(area_visible(a, -1));
    a.set_dsl(255);
    EXPECT_TRUE(area_visible(a, 255));
}

class master_list : public ::testing::Test {
protected:
    void SetUp() override {
        // Levels 0, 0, 200 and 5. Gone has no .dir file, and B.ZIP is recorded without a file on
        // disk.
        write_fixture_bbs(dir, "Fixture BBS",
                          {
                              {"Alpha", "ALPHA", 0, {{"A.ZIP", "first", 2048}, {"B.ZIP", "second", 10, false}}},
                              {"Gone", "GONE", 0, {}, fixture_dir::missing},
                              {"Hidden", "HIDDEN", 200, {{"H.ZIP", "hidden"}}},
                              {"Beta", "BETA", 5, {{"C.ZIP", "third", 1}}},
                          });
        ASSERT_TRUE(load_config(config));
        // Gone is counted here: the table holds an area whether or not its .dir file can be read.
        ASSERT_EQ(load_area_table(config, table), 4);
    }

    std::string write(int level, const master_list_options &options, std::uint32_t &total) {
        {
            // The writer lives in a block of its own, so it is finished and destroyed before the
            // file is read back.
            pf_text_writer out(pf_open("LIST.TXT", pf_mode::write_truncate));
            total = write_master_list(out, config, table, level, options);
            EXPECT_TRUE(out.finish());
        }
        return read_whole_file(dir / "LIST.TXT");
    }

    scratch_dir dir;
    // Declared after dir, from whose path it is built. It makes relative names such as LIST.TXT
    // land in the scratch directory.
    cwd_guard here{dir.path()};
    config_record config;
    std::vector<directory_record> table;
};

TEST_F(master_list, batch_form_lists_unreadable_areas_with_zero_files) {
    std::uint32_t total = 0;
    // Level 10 hides the area at 200. Gone keeps its heading with 0 files, so the total is 2 + 0 +
    // 1 = 3, and the single byte of C.ZIP rounds up to 1K.
    std::string list = write(10, {}, total);
    EXPECT_EQ(list, "BBS Name: Fixture BBS\n\n"
                    "\nAlpha: 2 Files\n=========================================\n"
                    "A       .ZIP    2K first\n"
                    "B       .ZIP   N/A second\n"
                    "\nGone: 0 Files\n=========================================\n"
                    "\nBeta: 1 Files\n=========================================\n"
                    "C       .ZIP    1K third\n"
                    "\nTotal Number of Downloadable Files : 3\n");
    EXPECT_EQ(total, 3u);
}

TEST_F(master_list, menu_form_leaves_unreadable_areas_out_and_echoes_rows) {
    master_list_options options;
    options.list_unreadable_areas = false;
    std::vector<int> areas;
    std::string echoed;
    options.on_area = [&](int i) { areas.push_back(i); };
    options.on_row = [&](std::string_view row) { echoed += row; };
    std::uint32_t total = 0;
    std::string list = write(999, options, total);
    // The callback gets positions in the table, not a running number, so the skipped Gone leaves a
    // gap at 1.
    EXPECT_EQ(areas, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(total, 4u);
    // Everything but the head and total rows is echoed exactly as written.
    std::string head = "BBS Name: Fixture BBS\n\n", tail = "\nTotal Number of Downloadable Files : 4\n";
    ASSERT_GT(list.size(), head.size() + tail.size());
    EXPECT_EQ(list.substr(0, head.size()), head);
    EXPECT_EQ(list.substr(list.size() - tail.size()), tail);
    // Cutting the head and total off the file must leave the echo byte for byte, blank lines and
    // separators included.
    EXPECT_EQ(echoed, list.substr(head.size(), list.size() - head.size() - tail.size()));
    EXPECT_EQ(echoed.find("Gone"), std::string::npos);
}

TEST_F(master_list, stop_request_ends_after_the_current_area) {
    master_list_options options;
    int asked = 0;
    // Asked once after each area: 1 after Alpha, 2 after Gone, where it says stop. Hidden is
    // within level 255 but is not begun.
    options.stop_requested = [&] { return ++asked == 2; };  // after the second area, which is unreadable
    std::uint32_t total = 0;
    std::string list = write(255, options, total);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(total, 2u);
    EXPECT_NE(list.find("\nGone: 0 Files\n"), std::string::npos);
    EXPECT_EQ(list.find("Hidden"), std::string::npos);
    // The total row is 40 characters long with both line ends and its one digit.
    EXPECT_EQ(list.substr(list.size() - 40), "\nTotal Number of Downloadable Files : 2\n");
}

TEST(master_list_total, counts_beyond_16_bits) {
    scratch_dir dir;
    cwd_guard here(dir.path());
    // Headers claiming 40000 and 30000 records with none present: the counts
    // come from the headers, the total must not wrap at 65536.
    write_fixture_bbs(dir, "Big", {{"One", "ONE", 0, {}, fixture_dir::records, 40000u},
                                   {"Two", "TWO", 0, {}, fixture_dir::records, 30000u}});
    config_record config;
    std::vector<directory_record> table;
    ASSERT_TRUE(load_config(config));
    ASSERT_EQ(load_area_table(config, table), 2);
    pf_text_writer out(pf_open("L.TXT", pf_mode::write_truncate));
    // A 16-bit sum would come out as 70000 - 65536 = 4464.
    EXPECT_EQ(write_master_list(out, config, table, 0), 70000u);
    ASSERT_TRUE(out.finish());
    std::string list = read_whole_file(dir / "L.TXT");
    EXPECT_NE(list.find("\nOne: 40000 Files\n"), std::string::npos);
    EXPECT_NE(list.find("Total Number of Downloadable Files : 70000\n"), std::string::npos);
}

}  // namespace
