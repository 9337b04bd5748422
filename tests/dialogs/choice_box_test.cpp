// The box of a few choices: where it stands, its rows and their colours,
// the choice the keys make, and what it hands the hot keys.
#include "dialog_fixture.h"

#include "app/bbsdata/records.h"
#include "app/dialogs/choice_box.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/tags.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// Drives choice_box with a scripted row of keys on the headless device and checks the returned
// choice and the look of the box. The box is still open when choice_box returns, so run() deletes
// it itself; that passes its cells to deleted_windows::release, and the tests read the copy from
// deleted_windows::seen. Tags and hotkeys are global: the tag test starts from an emptied list,
// and TearDown resets the hot keys so that no hook outlives its test.
class ChoiceBoxTest : public DialogTest {
protected:
    void TearDown() override {
        hotkeys = {};
        DialogTest::TearDown();
    }
    // Runs the box with the keys and deletes it; the snapshot is the box.
    int16_t run(const choice_box_options &o, std::initializer_list<const char *> rows,
                const std::vector<uint16_t> &keys) {
        headless_push_keys(keys);
        int16_t box = -1;
        const int16_t got = choice_box(o, rows, &box);
        EXPECT_NE(wn_window(box), nullptr) << "the box is left open for the caller";
        wn_delw(box);
        // A leftover key means the box ended sooner than the script expected.
        EXPECT_EQ(headless_keys_left(), 0u);
        return got;
    }
};

TEST_F(ChoiceBoxTest, BoxStandsWhereToldWithARowPerChoice) {
    const char title[] = " Manage File Areas ";
    run({.tile_title = title, .x = 3, .y = 4, .width = 60}, {" Add A Transfer Section", " Delete A Transfer Section"},
        {key::esc});
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    const window_snapshot &b = deleted_windows::seen[0];
    EXPECT_EQ(b.x, 3);
    EXPECT_EQ(b.y, 4);
    EXPECT_EQ(b.width, 60);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.vs_rows, 2);
    EXPECT_EQ(b.vs_cols, 80);
    EXPECT_EQ(b.tile_title, title);
    // text() takes the row first, attr() the column first. Column 1 is the row's leading blank, so
    // the 22 letters stand in columns 2 to 23.
    EXPECT_EQ(b.text(1, 2, 23), "Add A Transfer Section");
    EXPECT_EQ(b.text(2, 1, 26), " Delete A Transfer Section");
    EXPECT_EQ(b.attr(2, 2), 15) << "plain rows in the box's colour, white by default";
}

TEST_F(ChoiceBoxTest, ATallerBoxKeepsItsLastRowsEmpty) {
    run({.height = 3, .colour = 4}, {" Delete Extended Description?", " Replace Extended Description?"}, {key::esc});
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    const window_snapshot &b = deleted_windows::seen[0];
    EXPECT_EQ(b.x, 2);
    EXPECT_EQ(b.y, 2);
    EXPECT_EQ(b.width, 76);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.vs_rows, 3);
    EXPECT_EQ(b.tile_title, "");
    EXPECT_EQ(b.text(2, 1, 30), " Replace Extended Description?");
    EXPECT_EQ(b.attr(2, 2), 4);
    EXPECT_EQ(b.text(3), std::string(80, ' ')) << "the two choices do not scroll the box";
}

TEST_F(ChoiceBoxTest, PiecesOfARowKeepTheirColours) {
    const std::vector<choice_row> rows = {{{" Upload ", 15}, {"TOOL.ZIP ", 12}, {"into ", 15}, {"UTILS", 12}},
                                          {{" Skip This File And Continue", 15}}};
    // run() takes plain strings, so a box with coloured pieces is run and deleted by hand here.
    headless_push_key(key::esc);
    int16_t box = -1;
    EXPECT_EQ(choice_box({.height = 3}, rows, &box), pick_escape);
    wn_delw(box);
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    const window_snapshot &b = deleted_windows::seen[0];
    EXPECT_EQ(b.text(1, 1, 27), " Upload TOOL.ZIP into UTILS");
    EXPECT_EQ(b.text(2, 1, 28), " Skip This File And Continue");
    // The pieces are 8, 9, 5 and 5 characters long and so begin in columns 1, 9, 18 and 23. The
    // last pair checks that the fourth colour holds to the row's end in column 27.
    const std::pair<int, int> colours[] = {{3, 15}, {9, 12}, {18, 15}, {23, 12}, {27, 12}};
    for (const auto &[column, colour] : colours) EXPECT_EQ(b.attr(column, 1), colour) << "column " << column;
}

struct choice_case {
    const char *name;
    // Counted from 1, with 0 also giving the first row, while chosen counts from 0: start 2 and
    // Enter give 1.
    int16_t start;
    std::vector<uint16_t> keys;
    int16_t chosen;
};
class ChoiceBoxKeys : public ChoiceBoxTest, public ::testing::WithParamInterface<choice_case> {};

TEST_P(ChoiceBoxKeys, EnterChoosesTheRowReachedAndTheEndsWrap) {
    const choice_case &c = GetParam();
    EXPECT_EQ(run({.start = c.start}, {" One", " Two", " Three"}, c.keys), c.chosen);
}
const choice_case choice_cases[] = {
    {"enter_on_the_first", 0, {key::enter}, 0},
    {"down_once", 0, {key::down, key::enter}, 1},
    {"up_from_the_first_wraps", 0, {key::up, key::enter}, 2},
    {"down_from_the_last_wraps", 3, {key::down, key::enter}, 0},
    {"start_on_the_second", 2, {key::enter}, 1},
    {"esc", 0, {key::down, key::esc}, pick_escape},
    {"q", 0, {key::q}, pick_escape},
};
INSTANTIATE_TEST_SUITE_P(Keys, ChoiceBoxKeys, ::testing::ValuesIn(choice_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChoiceBoxTest, TagsAreEmptiedUnlessTheBoxKeepsThem) {
    for (const bool clear : {true, false}) {
        // Gives both passes the same start: one tag, whatever the pass before left.
        clear_tags();
        append_tag(4);
        run({.clear = clear}, {" Remove", " Keep"}, {key::enter});
        EXPECT_EQ(tag_count(), clear ? 0 : 1) << "clear " << clear;
    }
}

const directory_record *seen_areas = nullptr;
// No real call passes -1, so a hook that never ran cannot match the count of 3.
int16_t seen_count = -1;
TEST_F(ChoiceBoxTest, HotKeysGetTheAreaTable) {
    hotkeys.new_file_scan = [](const directory_record *areas, int16_t count) {
        seen_areas = areas;
        seen_count = count;
    };
    directory_record areas[3];
    // N must run the hook and leave the box open: had it closed the box, Esc would be left over
    // and run() would fail.
    run({.areas = areas, .area_count = 3}, {" Yes", " No"}, {key::n, key::esc});
    EXPECT_EQ(seen_areas, areas);
    EXPECT_EQ(seen_count, 3);
}

}  // namespace
