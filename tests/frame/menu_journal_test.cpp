// The menu loop records each menu operation as one journal entry, however
// many changes it applies, and an operation that changes nothing as none.
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/temp_bbs.h"

#include "app/change/change_apply.h"
#include "app/journal/journal_undo.h"
#include "app/frame/operations.h"

namespace {


// Two plans, as an operation applies one per answer: a sort, then an
// extended description.
void two_plans(const config_record &config, directory_record *areas, int16_t count) {
    // Each plan is applied before the next is made, so the second starts from the areas as the
    // sort left them. Neither step mentions the journal; grouping them into one entry is left to
    // run_menu_item.
    change_plan sort(areas, count);
    plan_sort_records(sort, 0, 0, 0, 0);
    apply_plan(config, sort);
    change_plan ext(areas, count);
    plan_put_ext(ext, 0, 0, 0, "FILE0002.ZIP", "more words\r\n");
    apply_plan(config, ext);
}
void looks_only(const config_record &, directory_record *, int16_t) {}

class MenuJournalTest : public DialogTest {
protected:
    temp_bbs bbs;
    // Member initialisers run before SetUp, so these copies still hold the real operations when
    // TearDown restores them.
    menu_item saved[2] = {menu_items[0], menu_items[1]};
    void SetUp() override {
        DialogTest::SetUp();
        std::vector<file_record> records = temp_bbs::numbered(3);
        // Puts the numbered records out of order, so that the sort has something to change.
        std::swap(records[0], records[2]);
        bbs.write_dir(3, records);
        menu_items[0].operation = two_plans;
        menu_items[1].operation = looks_only;
    }
    void TearDown() override {
        menu_items[0] = saved[0];
        menu_items[1] = saved[1];
        DialogTest::TearDown();
    }
};

TEST_F(MenuJournalTest, OneEntryPerOperationWhateverItApplies) {
    directory_record areas[1] = {bbs.area};
    // Items count from 1, so 1 runs menu_items[0], which is two_plans, and 2 below runs
    // looks_only.
    run_menu_item(bbs.config, 1, areas, 1);
    std::vector<history_row> h = journal_history(bbs.config);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].entry.operation, menu_items[0].title);
    EXPECT_EQ(h[0].entry.files.size(), 2u) << "the .dir file and the .EXT file it created";
    EXPECT_EQ(h[0].entry.areas, std::vector<std::string>{"Utilities For Everyone"});

    run_menu_item(bbs.config, 2, areas, 1);
    // The count stays at 1, the entry of the first operation.
    EXPECT_EQ(journal_history(bbs.config).size(), 1u) << "looking changes nothing and records nothing";

    ASSERT_TRUE(std::filesystem::exists(bbs.root / "UTILS.ext")) << "named after UTILS.dir, as the BBS names it";
    // A single undo takes back the one entry, and the file made by the second plan goes with it.
    const undo_outcome u = journal_undo(bbs.config, 0, false);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_FALSE(std::filesystem::exists(bbs.root / "UTILS.ext")) << "the file it created is removed";
}

}  // namespace
