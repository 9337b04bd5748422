// Main-menu item 2: the master file list keyed and echoed from the menu.
#include "tests/reports/menu_fixture.h"
#include "tools/samplebbs/scratch_dir.h"

#include "app/menu_reports/master_list_menu.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// Runs the master list from the menu against a small BBS built in a temporary directory. The keys
// for the level and the list's path are queued first, then the menu code runs to its end and the
// list file is compared with text put together from the block functions below. Windows are closed
// by then, so their contents are checked through the snapshots that deleted_window finds by title.
// The fixture's areas differ in level and in whether their .dir file exists, which decides what
// each expected text contains.
const std::string separator = "=========================================\n";

class MasterListMenu : public DialogTest {
protected:
    menu_bbs bbs;
    std::string list = bbs.path("list.txt");

    void SetUp() override {
        DialogTest::SetUp();
        // Finish with one area before adding the next: the areas are passed on as one contiguous
        // array, and its growth may move the record this reference names.
        directory_record &utils = bbs.add_area("Utilities 100%", "UTILS", 10);
        bbs.write_dir(utils, {menu_bbs::record("TOOL    .ZIP", "Handy, 50% off", 2048),
                              menu_bbs::record("GONE    .ZIP", "Not on disk %s %d", 1)});
        bbs.put_file(utils, "TOOL.ZIP");
        directory_record &sysop = bbs.add_area("Sysop Only", "SYSOP", 255);
        bbs.write_dir(sysop, {menu_bbs::record("SECRET  .TXT", "For the sysop", 1025)});
        bbs.put_file(sysop, "SECRET.TXT");
        // It gets no .dir file, so it is missing from the expected lists at every level, although
        // its level 0 would admit it. The next area has a .dir file without records and is listed
        // with 0 files.
        bbs.add_area("No Dir File", "NODIR", 0);
        directory_record &empty = bbs.add_area("Empty", "EMPTY", 0);
        bbs.write_dir(empty, {});
    }
    // The keys must be queued before the call, since the prompts read them while it runs.
    void run(const std::string &keys) {
        headless_push_text(keys);
        master_list_interactive(bbs.config, bbs.areas.data(), static_cast<int16_t>(bbs.areas.size()));
    }
};

// GONE has a record but no file on disk: its size reads N/A, yet it counts among the 2 files here
// and in the total.
std::string utilities_block() {
    return "\nUtilities 100%: 2 Files\n" + separator + "TOOL    .ZIP    2K Handy, 50% off\n" +
           "GONE    .ZIP   N/A Not on disk %s %d\n";
}
// A recorded size of 1025 is shown as 2K: sizes round up to whole K.
std::string sysop_block() { return "\nSysop Only: 1 Files\n" + separator + "SECRET  .TXT    2K For the sysop\n"; }
std::string empty_block() { return "\nEmpty: 0 Files\n" + separator; }
std::string total(int n) { return "\nTotal Number of Downloadable Files : " + std::to_string(n) + "\n"; }

TEST_F(MasterListMenu, LevelDecidesTheAreasAndUnreadableOnesAreLeftOut) {
    const std::string head = "BBS Name: Harbour 100% BBS\n\n";
    struct level_case {
        const char *level_text;
        std::string expected;
    };
    // An area is listed when the level given is at least its own: 255 shows Sysop Only, 254 does
    // not, and 10 still shows the utilities. Text that is no number acts as level 0, which leaves
    // the empty area; a negative level is below every area. A leading blank is skipped, so " 12"
    // counts as 12.
    const level_case cases[] = {
        {"999", head + utilities_block() + sysop_block() + empty_block() + total(3)},
        {"255", head + utilities_block() + sysop_block() + empty_block() + total(3)},
        {"254", head + utilities_block() + empty_block() + total(2)},
        {"10", head + utilities_block() + empty_block() + total(2)},
        {"9", head + empty_block() + total(0)},
        {"abc", head + empty_block() + total(0)},
        {"-1", head + total(0)},
        {"-99", head + total(0)},
        {" 12", head + utilities_block() + empty_block() + total(2)},
    };
    for (const auto &c : cases) {
        // Every pass writes the same list file, and comparing it whole would show rows left over
        // from a longer list before it.
        run(std::string(c.level_text) + "\r" + list + "\r");
        EXPECT_EQ(menu_bbs::read(list), c.expected) << "level \"" << c.level_text << "\"";
        EXPECT_EQ(open_windows(), 0) << c.level_text;
        // This setting outlives the call, so it must be 2 at the end even though the progress
        // window has no scroll bars.
        EXPECT_EQ(wn_default_scroll, 2) << c.level_text;
    }
}

TEST_F(MasterListMenu, NamesAndRowsAreEchoedAsWritten) {
    run("999\r" + list + "\r");
    const window_snapshot *names = deleted_window(" Generate Master File List ");
    const window_snapshot *progress = deleted_window(" Generating File / Any Key To Interrupt ");
    ASSERT_TRUE(names && progress);
    EXPECT_EQ(names->vs_rows, 4);
    EXPECT_EQ(names->height, 4) << "shown 10 high, the library fits it to its 4 rows";
    EXPECT_EQ(names->x, 1);
    EXPECT_EQ(names->y, 1);
    EXPECT_EQ(names->text(1, 1, 16), " Utilities 100% ");
    EXPECT_EQ(names->text(2, 1, 12), " Sysop Only ");
    EXPECT_EQ(names->text(3, 1, 7), " Empty ");
    // Four areas were added, but the one without a .dir file takes no row: the names fill rows 1
    // to 3 and row 4 stays blank.
    EXPECT_EQ(names->text(4), std::string(80, ' ')) << "the last area ends without a line end";
    EXPECT_EQ(names->attr(2, 1), 0x0F);

    EXPECT_EQ(progress->scroll_tracks, 0) << "created without scroll bars";
    EXPECT_EQ(progress->y, 13);
    EXPECT_EQ(progress->vs_rows, 11);
    // The last rows of the echo, after it has scrolled: the Sysop block and
    // the empty area, percent signs as they are; neither row 1 nor the total.
    std::vector<std::string> rows;
    // Screen rows count from 1 and the vector from 0, so rows[10] is screen row 11.
    for (int r = 1; r <= 11; ++r) rows.push_back(progress->text(r, 1, 45));
    // The text must not be longer than 45 characters, or the unsigned subtraction wraps to a huge
    // count.
    auto row = [](const std::string &s) { return s + std::string(45 - s.size(), ' '); };
    EXPECT_EQ(rows[10], row("")) << "the cursor waits on a blank row";
    EXPECT_EQ(rows[9], row(separator.substr(0, 41)));
    EXPECT_EQ(rows[8], row("Empty: 0 Files"));
    EXPECT_EQ(rows[6], row("SECRET  .TXT    2K For the sysop"));
    EXPECT_EQ(rows[2], row("GONE    .ZIP   N/A Not on disk %s %d"));
    for (const auto &r : rows) EXPECT_EQ(r.find("Total"), std::string::npos);
}

TEST_F(MasterListMenu, KeyPressedStopsAfterTheCurrentArea) {
    for (uint16_t interrupt : {key::x, key::f1}) {
        headless_push_text("999\r" + list + "\r");
        // Queued behind the text, the key is still waiting when the prompts are done and the
        // listing starts. The first area is then written whole and the total line still follows,
        // with the 2 files listed so far.
        headless_push_key(interrupt);
        master_list_interactive(bbs.config, bbs.areas.data(), static_cast<int16_t>(bbs.areas.size()));
        EXPECT_EQ(menu_bbs::read(list), "BBS Name: Harbour 100% BBS\n\n" + utilities_block() + total(2));
        EXPECT_EQ(headless_keys_left(), 0u) << "the key is consumed";
    }
}

TEST_F(MasterListMenu, CancelledPromptsWriteNothing) {
    // Escape or an empty answer cancels at either prompt, also after something was typed. In the
    // last case both letters are erased again, so Enter finds an empty path.
    for (const std::string keys : {"\x1b", "\r", "5\x1b", "5\r\x1b", "5\r\r", "5\rab\b\b\r"}) {
        run(keys);
        EXPECT_FALSE(menu_bbs::exists(list)) << keys;
        EXPECT_EQ(open_windows(), 0) << keys;
        EXPECT_EQ(headless_keys_left(), 0u) << keys;
    }
    // Looks back over all the runs above: none of them got as far as the progress window.
    EXPECT_EQ(deleted_window(" Generating File / Any Key To Interrupt "), nullptr);
}

TEST_F(MasterListMenu, ListThatCannotBeCreatedIsToldByName) {
    const std::string where = bbs.path("nowhere/list.txt");
    // The third Enter is for the message box, which would otherwise have no key to close it.
    run("999\r" + where + "\r\r");
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(wn_default_scroll, 2);
    EXPECT_EQ(headless_keys_left(), 0u) << "the box waited for its key";
    const window_snapshot *box = deleted_window(" Any Key To Continue ");
    ASSERT_NE(box, nullptr);
    const std::string shown = shown_text(*box);
    EXPECT_NE(shown.find("List File " + where + " Could Not Be Created"), std::string::npos) << shown;
    EXPECT_FALSE(menu_bbs::exists(where));
}

// A list path naming a file of the BBS, or a link to one, is refused before
// anything is cut: the box names the BBS file.
TEST_F(MasterListMenu, AFileOfTheBbsIsNeverTheList) {
    const std::string dir_file = bbs.dir_file(bbs.areas[0]);
    const std::string link = bbs.path("link.txt");
    std::filesystem::create_symlink(dir_file, link);
    const std::string download = std::string(bbs.areas[0].path()) + "TOOL.ZIP";
    // The first is what the user types, the second the file the box must name: for the link that
    // is its target, for the download the path itself.
    for (const auto &[where, named] : {std::pair{link, dir_file}, std::pair{download, download}}) {
        SCOPED_TRACE(where);
        // Without this the box of the first pass would satisfy the lookup in the second.
        deleted_windows::seen.clear();
        const std::string before = read_whole_file(named);
        run("999\r" + where + "\r\r");
        EXPECT_EQ(headless_keys_left(), 0u) << "the box waited for its key";
        const window_snapshot *box = deleted_window(" Any Key To Continue ");
        ASSERT_NE(box, nullptr);
        const std::string shown = shown_text(*box);
        EXPECT_NE(shown.find("List File " + where + " Is The BBS File " + named), std::string::npos) << shown;
        EXPECT_EQ(read_whole_file(named), before);
    }
}

// The total counts in 32 bits: 66,000 files over two areas.
TEST_F(MasterListMenu, TotalAbove65535) {
    menu_bbs big;
    // Two areas of 33000 make 66000, which a 16-bit total would show as 464. No download files are
    // put on disk; the records alone are counted.
    std::vector<file_record> records(33000, menu_bbs::record("FILE    .ZIP", "x", 1));
    for (const char *f : {"ONE", "TWO"}) {
        directory_record &a = big.add_area(f, f, 0);
        big.write_dir(a, records);
    }
    headless_push_text("0\r" + list + "\r");
    master_list_interactive(big.config, big.areas.data(), static_cast<int16_t>(big.areas.size()));
    const std::string got = menu_bbs::read(list);
    const std::string last = "\nTotal Number of Downloadable Files : 66000\n";
    // Keeps the subtraction in the next line from wrapping when the list is shorter than the total
    // line.
    ASSERT_GT(got.size(), last.size());
    EXPECT_EQ(got.substr(got.size() - last.size()), last);
    // 33000 is also beyond a signed 16-bit count, which would show it as -32536.
    EXPECT_NE(got.find("\nONE: 33000 Files\n"), std::string::npos);
}

}  // namespace
