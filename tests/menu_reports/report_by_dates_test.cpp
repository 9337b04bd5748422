// Main-menu item 3: the report by dates.
#include "tests/reports/menu_fixture.h"
#include "tools/samplebbs/scratch_dir.h"

#include "app/menu_reports/report_by_dates.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

#include <fstream>
#include <map>

namespace {

// Runs the report by dates on a temporary BBS and compares the file it writes with text built from
// the same pieces the areas were set up with. The report sorts through work copies in the
// temporary directory, so besides the text the tests look at two directories: the data directory
// must be as it was before, and the temporary one must hold nothing new. Keys are queued before
// each run, and windows are read afterwards from the snapshots taken when they were deleted.
const std::string rule(64, '=');

class ReportByDates : public DialogTest {
protected:
    menu_bbs bbs;
    std::string report = bbs.path("dates.txt");

    void SetUp() override {
        DialogTest::SetUp();
        // Stored oldest first, then newest, then between: listed B, C, A.
        directory_record &up = bbs.add_area("New 100% Uploads", "NEWUP", 0);
        // The last number decides the order, highest first: B 300, C 200, A 100. B's date text is
        // the earliest of the three, so sorting by the shown date would put it last. C gets no
        // file on disk and is listed with size N/A.
        bbs.write_dir(up, {menu_bbs::record("A       .ZIP", "first", 3000, "01/01/96", 26, 100),
                           menu_bbs::record("B       .ZIP", "second", 1024, "12/31/80", 4096, 300),
                           menu_bbs::record("C       .ZIP", "third", 5, "02/02/96", 0, 200)});
        bbs.put_file(up, "A.ZIP");
        bbs.put_file(up, "B.ZIP");
        directory_record &sysop = bbs.add_area("Sysop", "SYSOP", 200);
        bbs.write_dir(sysop, {menu_bbs::record("S       .TXT", "secret", 1)});
        // Without a .dir file the area appears in no expected report, not even as a heading. Zero,
        // below, has an empty .dir file and keeps its heading.
        bbs.add_area("Missing", "NODIR", 0);
        directory_record &single = bbs.add_area("Single %d", "SINGLE", 0);
        // 70000 bytes are a little over 68K and are shown as 69K. The count 0xFFFF is the largest
        // 16 bits hold, and the %d in the area's name must come out as written.
        bbs.write_dir(single, {menu_bbs::record("ONLY    .ARJ", "alone", 70000, "07/04/95", 0xFFFF, 5)});
        bbs.put_file(single, "ONLY.ARJ");
        directory_record &zero = bbs.add_area("Zero", "ZERO", 0);
        bbs.write_dir(zero, {});
    }
    void run(const std::string &keys) {
        headless_push_text(keys);
        report_by_dates(bbs.config, bbs.areas.data(), static_cast<int16_t>(bbs.areas.size()));
    }
    // Takes every entry of the data directory, whatever its extension. Comparing two of these maps
    // therefore finds changed contents as well as files added or removed.
    std::map<std::string, std::string> dir_files() const {
        std::map<std::string, std::string> out;
        for (const auto &name : menu_bbs::entries(bbs.data())) out[name] = menu_bbs::read(bbs.data() + "/" + name);
        return out;
    }
};

std::string area_head(const std::string &name) { return rule + "\n" + name + "\n" + rule + "\n"; }

// Download counts are hexadecimal, padded with blanks to three places: 4096 is 1000, 26 is 1a.
std::string new_uploads() {
    return area_head("New 100% Uploads") +
           "Name:B       .ZIP  Uploaded:12/31/80  Times D/Led:1000  Size:1K\n"
           "Name:C       .ZIP  Uploaded:02/02/96  Times D/Led:  0  Size:N/A\n"
           "Name:A       .ZIP  Uploaded:01/01/96  Times D/Led: 1a  Size:3K\n";
}
std::string single() {
    return area_head("Single %d") + "Name:ONLY    .ARJ  Uploaded:07/04/95  Times D/Led:ffff  Size:69K\n";
}
const std::string head = "BBS Name: Harbour 100% BBS\n\n";

TEST_F(ReportByDates, NewestFirstAreaFilesUntouchedWorkCopiesGone) {
    const auto before = dir_files();
    // Level 100 is below the Sysop area's 200, so that area is missing from the expected text.
    run("100\r" + report + "\r");
    EXPECT_EQ(menu_bbs::read(report), head + new_uploads() + single() + area_head("Zero"));
    EXPECT_EQ(dir_files(), before);
    EXPECT_TRUE(menu_bbs::entries(bbs.temp()).empty());
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(wn_default_scroll, 2);
}

// The report is never written over a file of the BBS.
TEST_F(ReportByDates, AFileOfTheBbsIsNeverTheReport) {
    const std::string dir_file = bbs.dir_file(bbs.areas[0]);
    const std::string before = read_whole_file(dir_file);
    // The last Enter closes the box that refuses the path.
    run("100\r" + dir_file + "\r\r");
    EXPECT_EQ(headless_keys_left(), 0u) << "the box waited for its key";
    const window_snapshot *box = deleted_window(" Any Key To Continue ");
    ASSERT_NE(box, nullptr);
    const std::string shown = shown_text(*box);
    // The path appears twice because the one typed and the BBS file it names are the same here.
    EXPECT_NE(shown.find("Report File " + dir_file + " Is The BBS File " + dir_file), std::string::npos) << shown;
    EXPECT_EQ(read_whole_file(dir_file), before);
}

TEST_F(ReportByDates, LevelsAndNoVisibleArea) {
    const std::string all = head + new_uploads() + area_head("Sysop") +
                            "Name:S       .TXT  Uploaded:01/01/96  Times D/Led:  0  Size:N/A\n" + single() +
                            area_head("Zero");
    // 200 just reaches the Sysop area. With -1 not even the areas of level 0 are visible and only
    // the heading with the BBS name remains; x acts as level 0.
    for (const auto &[level, expected] : std::vector<std::pair<std::string, std::string>>{
             {"999", all}, {"200", all}, {"-1", head}, {"x", head + new_uploads() + single() + area_head("Zero")}}) {
        run(level + "\r" + report + "\r");
        // The same file is used for all four levels, so the short report for -1 also shows that
        // nothing of the longer one before it is left.
        EXPECT_EQ(menu_bbs::read(report), expected) << "level " << level;
    }
}

TEST_F(ReportByDates, ProgressWindowEchoesWithShorterRules) {
    run("0\r" + report + "\r");
    const window_snapshot *progress = deleted_window(" Generating File / Any Key To Interrupt ");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->scroll_tracks, 2) << "created with the vertical bar";
    EXPECT_EQ(progress->x, 1);
    EXPECT_EQ(progress->y, 13);
    EXPECT_EQ(progress->width, 78);
    // Last rows, after scrolling: the single area and the empty one.
    EXPECT_EQ(progress->text(11), std::string(80, ' '));
    // The rule is 62 wide in the window against 64 in the file; the two blanks after it prove the
    // difference. Counting up from the blank row 11, row 10 is the rule under Zero, row 8 the one
    // above it, and row 7 the last file row.
    EXPECT_EQ(progress->text(10, 1, 64), std::string(62, '=') + "  ");
    EXPECT_EQ(progress->text(9, 1, 6), "Zero  ");
    EXPECT_EQ(progress->text(7, 1, 66), "Name:ONLY    .ARJ  Uploaded:07/04/95  Times D/Led:ffff  Size:69K  ");
    EXPECT_EQ(progress->text(5, 1, 11), "Single %d  ");
}

TEST_F(ReportByDates, TempDirNamingTheDataDirectoryKeepsTheDirFiles) {
    // With both directories the same, a work copy under the area's own file name would overwrite
    // the original, and sorting it would reorder the area itself.
    bbs.config.set_temp_dir(bbs.data() + "/");
    const auto before = dir_files();
    run("0\r" + report + "\r");
    EXPECT_EQ(menu_bbs::read(report), head + new_uploads() + single() + area_head("Zero"));
    EXPECT_EQ(dir_files(), before) << "no .dir file changed, no work copy left behind";
}

TEST_F(ReportByDates, FileOfTheWorkCopysOldNameIsLeftAlone) {
    // This is the name of the first area's .dir file, placed where the work copies go. The copy
    // has to take another name, and cleaning up must remove only that copy.
    const std::string stale = bbs.temp() + "/NEWUP.dir";
    std::ofstream(stale) << "an older file in the temporary directory";
    run("0\r" + report + "\r");
    EXPECT_EQ(menu_bbs::read(report), head + new_uploads() + single() + area_head("Zero"));
    EXPECT_EQ(menu_bbs::read(stale), "an older file in the temporary directory");
    EXPECT_EQ(menu_bbs::entries(bbs.temp()), std::vector<std::string>{"NEWUP.dir"});
}

TEST_F(ReportByDates, WithoutAWorkCopyTheAreasAreLeftOut) {
    // The directory does not exist, so no work copy can be made. The areas then disappear with
    // their headings, Zero included, and the report ends after the BBS name.
    bbs.config.set_temp_dir(bbs.path("no-such-dir") + "/");
    const auto before = dir_files();
    run("0\r" + report + "\r");
    EXPECT_EQ(menu_bbs::read(report), head);
    EXPECT_EQ(dir_files(), before);
    EXPECT_EQ(open_windows(), 0);
}

TEST_F(ReportByDates, KeyPressedStopsAfterTheListedArea) {
    for (uint16_t interrupt : {key::x, key::f1}) {
        // Level 0 admits the first area, and the key queued behind the path is found once that
        // area has been written. The report has no closing line, so it simply ends there.
        headless_push_text("0\r" + report + "\r");
        headless_push_key(interrupt);
        report_by_dates(bbs.config, bbs.areas.data(), static_cast<int16_t>(bbs.areas.size()));
        EXPECT_EQ(menu_bbs::read(report), head + new_uploads());
        EXPECT_EQ(headless_keys_left(), 0u);
        // Checked in each pass: stopping early must remove the work copies just as a full run
        // does.
        EXPECT_TRUE(menu_bbs::entries(bbs.temp()).empty());
    }
}

TEST_F(ReportByDates, CancelledPromptsWriteNothing) {
    // Escape at the first prompt, an empty level, Escape after a digit, then Escape and an empty
    // answer at the path prompt.
    for (const std::string keys : {"\x1b", "\r", "5\x1b", "5\r\x1b", "5\r\r"}) {
        run(keys);
        EXPECT_FALSE(menu_bbs::exists(report)) << keys;
        EXPECT_EQ(open_windows(), 0) << keys;
    }
    EXPECT_EQ(deleted_window(" Generating File / Any Key To Interrupt "), nullptr);
}

TEST_F(ReportByDates, ReportThatCannotBeCreatedIsToldByName) {
    const std::string where = bbs.path("nowhere/dates.txt");
    // The first two Enters answer the prompts, the third closes the message box.
    run("0\r" + where + "\r\r");
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(headless_keys_left(), 0u);
    const window_snapshot *box = deleted_window(" Any Key To Continue ");
    ASSERT_NE(box, nullptr);
    const std::string shown = shown_text(*box);
    EXPECT_NE(shown.find("Report File " + where + " Could Not Be Created"), std::string::npos) << shown;
    // A report that cannot be opened must not leave work copies behind either.
    EXPECT_TRUE(menu_bbs::entries(bbs.temp()).empty());
}

TEST(ReportRow, DownloadCountInHexAtLeastThreeWide) {
    struct row_case {
        std::uint16_t downloads;
        const char *shown;
    };
    // Three digits just fill the field at 0xFFF; from 4096 on a fourth digit widens the row
    // instead of being cut off.
    const row_case cases[] = {{0, "  0"}, {26, " 1a"}, {0xFFF, "fff"}, {4096, "1000"}, {0xFFFF, "ffff"}};
    for (const auto &c : cases) {
        file_record r = menu_bbs::record("X       .ZIP", "d", 1, "05/06/97", c.downloads);
        // The size text comes from the caller and is printed as given: the record's own size of 1
        // does not appear.
        EXPECT_EQ(report_file_row(r, "7K"),
                  std::string("Name:X       .ZIP  Uploaded:05/06/97  Times D/Led:") + c.shown + "  Size:7K\n");
    }
}

}  // namespace
