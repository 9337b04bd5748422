// apply_plan recording into the journal: several plans applied in one scope
// are one entry that undo takes back whole.
#include "app/change/change_apply.h"
#include "app/journal/journal.h"
#include "app/journal/journal_undo.h"
#include "platform/bbs_lock.h"
#include "tests/fileops/bbs_fixture.h"
#include "tests/support/other_process.h"

#include <gtest/gtest.h>

namespace {

using namespace fixture;

TEST(JournalApply, SeveralPlansInOneScopeAreOneEntry) {
    temp_bbs bbs;
    bbs.add_area("ONE");
    bbs.add_area("TWO");
    bbs.write_dirs_dat();
    const file_record a = make_record("B       .ZIP", "b", 1), b = make_record("A       .ZIP", "a", 2);
    const bytes one = dir_bytes(2, {a, b}), two = dir_bytes(2, {a, b, }, bytes(144, 0xEE));
    write_file(bbs.dir_file(0), one);
    write_file(bbs.dir_file(1), two);
    {
        journal_operation op("Sort Files(ALL)", bbs.config);
        for (int area = 0; area < 2; ++area) {
            change_plan plan(bbs.areas.data(), 2);
            plan_sort_records(plan, 0, 0, area, 0);  // by name: B before A in both
            plan_put_ext(plan, 0, 1, area, "A       .ZIP", "note\r\n");
            apply_plan(bbs.config, plan);
        }
        ASSERT_TRUE(op.finish());
        EXPECT_EQ(op.number(), 1);
    }
    const std::vector<history_row> h = journal_history(bbs.config);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].entry.files.size(), 4u);  // two .dir files, two new .EXT files
    EXPECT_EQ(h[0].entry.areas, (std::vector<std::string>{"Area ONE", "Area TWO"}));

    const undo_outcome u = journal_undo(bbs.config, 0, false);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(read_file(bbs.dir_file(0)), one);
    EXPECT_EQ(read_file(bbs.dir_file(1)), two);
    EXPECT_FALSE(fs::exists(bbs.ext_file(0)));
    EXPECT_FALSE(fs::exists(bbs.ext_file(1)));
}

// Undo takes the locks every change takes: while another Ambrel holds the
// data directory, it does nothing and says who holds it; afterwards it works.
TEST(JournalApply, UndoWaitsForNoOtherAmbrelAndNamesTheHolder) {
    temp_bbs bbs;
    bbs.add_area("ONE");
    bbs.write_dirs_dat();
    const file_record a = make_record("B       .ZIP", "b", 1), b = make_record("A       .ZIP", "a", 2);
    const bytes one = dir_bytes(2, {a, b});
    write_file(bbs.dir_file(0), one);
    {
        journal_operation op("Sort Files", bbs.config);
        change_plan plan(bbs.areas.data(), 1);
        plan_sort_records(plan, 0, 0, 0, 0);
        apply_plan(bbs.config, plan);
        ASSERT_TRUE(op.finish());
    }
    const bytes sorted = read_file(bbs.dir_file(0));
    ASSERT_NE(sorted, one);
    pf_lock_wait_ms = 300;
    {
        other_process other(locks_directory(bbs.dir_file(0).parent_path().string(), LOCK_EX));
        const undo_outcome u = journal_undo(bbs.config, 0, false);
        EXPECT_FALSE(u.ok);
        EXPECT_NE(u.error.find("is locked by"), std::string::npos) << u.error;
        EXPECT_NE(u.error.find(std::to_string(other.pid)), std::string::npos) << u.error;
        EXPECT_EQ(read_file(bbs.dir_file(0)), sorted) << "nothing undone while locked";
    }
    pf_lock_wait_ms = 3000;
    const undo_outcome u = journal_undo(bbs.config, 0, false);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(read_file(bbs.dir_file(0)), one);
}

}  // namespace
