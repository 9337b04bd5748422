// Menu items "Sort Files" and "Sort Files(ALL)" on the headless screen.
#include "tests/reports/menu_fixture.h"
#include "tests/support/dir_files.h"

#include "app/fileops/sort_areas.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"
#include "platform/path.h"


namespace {

using namespace dir_files;

// Z, A, M: by name A M Z, by downloads Z M A, by upload time M A Z.
std::vector<file_record> three() {
    // The last two values are the downloads and the upload time. No order gives the stored Z, A,
    // M, so a file that was not sorted cannot pass for a sorted one.
    return {menu_bbs::record("Z       .ZIP", "zed", 1, "01/01/96", 300, 1),
            menu_bbs::record("A       .ZIP", "ay", 1, "01/01/96", 0, 2),
            menu_bbs::record("M       .ZIP", "em", 1, "01/01/96", 7, 3)};
}

// Sets up two areas with the same three records and a third without a .dir file, then runs the
// sort menus with queued keys. The order in a file is checked as a string of first letters, such
// as "AMZ".
class SortMenu : public DialogTest {
protected:
    menu_bbs bbs;

    void SetUp() override {
        DialogTest::SetUp();
        bbs.write_dir(bbs.add_area("Games", "GAMES", 0), three());
        bbs.write_dir(bbs.add_area("Utils", "UTILS", 0), three());
        bbs.add_area("Nothing", "NODIR", 0);
    }
    int16_t count() const { return static_cast<int16_t>(bbs.areas.size()); }
    // First letters of the names in an area's .dir file, "" when it has none.
    std::string letters(int area) const {
        // Read from disk each time, so the letters show the written file.
        const std::string bytes = menu_bbs::read(bbs.dir_file(bbs.areas[static_cast<std::size_t>(area)]));
        std::string out;
        // The first 144 bytes are the header, and each record of 144 begins with its name. Three
        // records make 576 bytes, read at 144, 288 and 432; an incomplete record at the end is not
        // counted.
        for (std::size_t off = 144; off + 144 <= bytes.size(); off += 144) out += bytes[off];
        return out;
    }
};

TEST_F(SortMenu, OneAreaInTheChosenOrder) {
    struct case_ {
        const char *what;
        std::vector<uint16_t> keys;
        std::string games, utils;
    };
    // The keys choose the order first and then the area. Up from the first order wraps round to
    // the third, and End goes to the last area, which has no .dir file.
    const case_ cases[] = {
        {"by name, first area", {key::enter, key::enter}, "AMZ", "ZAM"},
        {"by downloads, second area", {key::down, key::enter, key::down, key::enter}, "ZAM", "ZMA"},
        {"by upload time, wrapping up from the first order", {key::up, key::enter, key::enter}, "MAZ", "ZAM"},
        {"Esc at the order", {key::esc}, "ZAM", "ZAM"},
        {"Esc at the area", {key::enter, key::esc}, "ZAM", "ZAM"},
        {"an area without a .dir file", {key::enter, key::end, key::enter}, "ZAM", "ZAM"},
    };
    for (const auto &c : cases) {
        // Both files are written afresh, so that each case starts from "ZAM" and not from the last
        // case's result.
        for (int a = 0; a < 2; ++a) bbs.write_dir(bbs.areas[static_cast<std::size_t>(a)], three());
        headless_push_keys(c.keys);
        sort_one_area(bbs.config, bbs.areas.data(), count());
        EXPECT_EQ(letters(0), c.games) << c.what;
        EXPECT_EQ(letters(1), c.utils) << c.what;
        // Every way out, Esc included, must close the windows it opened.
        EXPECT_EQ(open_windows(), 0) << c.what;
        EXPECT_EQ(headless_keys_left(), 0u) << c.what;
    }
    // Choosing the area without a .dir file must not create one.
    EXPECT_FALSE(menu_bbs::exists(bbs.data() + "/NODIR.dir"));
}

TEST_F(SortMenu, OrderListAndAreaList) {
    // Enter takes the first order and Esc leaves the area list, so both windows come up and
    // nothing is sorted.
    headless_push_keys({key::enter, key::esc});
    sort_one_area(bbs.config, bbs.areas.data(), count());
    const window_snapshot *order = deleted_window(" Pick Sorting Order / ESC To Abort ");
    const window_snapshot *list = deleted_window(" Pick Directory To Sort ");
    // Both are pointers, null when no such window was deleted, so the test must stop here before
    // using them.
    ASSERT_TRUE(order && list);
    EXPECT_EQ(order->vs_rows, 3);
    EXPECT_EQ(order->height, 3);
    EXPECT_EQ(order->x, 1);
    EXPECT_EQ(order->y, 1);
    // The arguments are row, first and last column: 2 to 34 are the 33 characters of the text.
    EXPECT_EQ(order->text(1, 2, 34), "Sort Files By Alphabetical Order ");
    EXPECT_EQ(order->text(2, 2, 64), "Sort Files By Download Number ( Most Downloaded Listed First ) ");
    EXPECT_EQ(order->text(3, 2, 61), "Sort Files By Date Uploaded   ( Newest Files Listed First ) ");
    EXPECT_EQ(list->vs_rows, 3);
    EXPECT_EQ(list->y, 13);
    EXPECT_EQ(list->text(1, 2, 7), "Games ");
    EXPECT_EQ(list->text(3, 2, 9), "Nothing ");
    // The area list is deleted first, then the order list.
    ASSERT_EQ(deleted_windows::seen.size(), 2u);
    EXPECT_EQ(deleted_windows::seen[0].tile_title, " Pick Directory To Sort ");
}

TEST_F(SortMenu, NoAreasEndsAfterTheOrder) {
    // One key is enough: without areas there is no second list to answer.
    headless_push_keys({key::enter});
    sort_one_area(bbs.config, bbs.areas.data(), 0);
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(SortMenu, EveryAreaWithItsQueueLine) {
    headless_push_keys({key::down, key::enter});
    sort_every_area(bbs.config, bbs.areas.data(), count());
    EXPECT_EQ(letters(0), "ZMA");
    EXPECT_EQ(letters(1), "ZMA");
    EXPECT_EQ(open_windows(), 0);
    const window_snapshot *queue = deleted_window(" Sort ALL Files Queue / Any Key To Abort ");
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->vs_rows, 11);
    EXPECT_EQ(queue->y, 13);
    EXPECT_EQ(queue->text(1, 1, 15), "Sorting: Games ");
    EXPECT_EQ(queue->text(2, 1, 15), "Sorting: Utils ");
    EXPECT_EQ(queue->text(3, 1, 17), "Sorting: Nothing ") << "listed though it has no .dir file";
    // One row for each of the three areas; the fourth is still blank over its 80 columns.
    EXPECT_EQ(queue->text(4), std::string(80, ' '));
}

TEST_F(SortMenu, KeyDuringTheRunStopsAfterTheCurrentArea) {
    // An ordinary character and a function key, as either kind must stop the run.
    for (uint16_t interrupt : {key::x, key::f1}) {
        for (int a = 0; a < 2; ++a) bbs.write_dir(bbs.areas[static_cast<std::size_t>(a)], three());
        // The second key is already waiting when the sorting begins. The first area is sorted all
        // the same, so the key takes effect only between areas.
        headless_push_keys({key::enter, interrupt});
        sort_every_area(bbs.config, bbs.areas.data(), count());
        EXPECT_EQ(letters(0), "AMZ");
        EXPECT_EQ(letters(1), "ZAM") << "not reached";
        EXPECT_EQ(headless_keys_left(), 0u) << "the key is consumed";
        EXPECT_EQ(open_windows(), 0);
    }
    headless_push_keys({key::esc});
    sort_every_area(bbs.config, bbs.areas.data(), count());
    EXPECT_EQ(letters(1), "ZAM");
    // The order list was the last window to go, so no queue window came after the Esc.
    EXPECT_EQ(deleted_windows::seen.back().tile_title, " Pick Sorting Order / ESC To Abort ");
}

// With every write of the file failing, the sort says so by the file's name
// and leaves it whole.
TEST_F(SortMenu, FailedWriteIsToldByName) {
    const std::string path = bbs.dir_file(bbs.areas[0]);
    const std::string before = menu_bbs::read(path);
    EXPECT_TRUE(with_small_file_limit([&] {
        // The order, the area, and one key for the box that tells of the failure.
        headless_push_keys({key::enter, key::enter, key::enter});
        sort_one_area(bbs.config, bbs.areas.data(), count());
        const window_snapshot *box = deleted_window(" Any Key To Continue ");
        // The function's result carries all the conditions out: the box names the file in its DOS
        // form, no key is left and no window is open.
        return box && shown_text(*box).find("Could Not Write File: " + pf_dos_form(path)) != std::string::npos &&
               headless_keys_left() == 0 && open_windows() == 0;
    })) << "no box naming the file";
    // The old content is still complete, so a failed sort does not cost any records.
    EXPECT_EQ(menu_bbs::read(path), before);
    // Nothing else lies in the directory, so no half-written file is left beside the two .dir
    // files.
    EXPECT_EQ(menu_bbs::entries(bbs.data()), (std::vector<std::string>{"GAMES.dir", "UTILS.dir"}));
}

}  // namespace
