// The waiting box of the full screen, on the headless device, while a second
// process holds the area's lock (as another Ambrel changing it) or has its
// .dir file open (as a BBS node): it names the file in its DOS form and who
// is in the way, Esc gives the wait up at once, nothing is written, and the
// box after it says who held the file.
#include "app/change/change_apply.h"
#include "app/bbsdata/record_identity.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "platform/bbs_lock.h"
#include "tests/fileops/ops_fixture.h"
#include "tests/support/other_process.h"
#include "tools/samplebbs/scratch_dir.h"

#include <functional>

using namespace fixture;

namespace {

struct wait_case {
    const char *name;
    bool lock;  // the other process holds the lock, else it has the file open
    const char *waiting;  // the box's line up to the holder
    const char *after;    // the first line of the box after it
    const char *by;       // its second line up to the holder
};

class WaitBoxTest : public OperationTest, public ::testing::WithParamInterface<wait_case> {
protected:
    file_record a = make_record("A       .ZIP", "a", 1), b = make_record("B       .ZIP", "b", 2);
    std::unique_ptr<cwd_guard> here;

    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("ALPHA");
        write_file(bbs.dir_file(0), dir_bytes(2, {a, b}));
        // The BBS's own relative, lower-case form, as the sysop may have typed it.
        here = std::make_unique<cwd_guard>(bbs.root.string());
        bbs.config.set_datadir("data/");
        // Long enough that a wait not given up by Esc would be seen.
        pf_lock_wait_ms = 20000;
        plan_in_use_wait_ms = 20000;
    }
    void TearDown() override {
        pf_lock_wait_ms = 3000;
        plan_in_use_wait_ms = 10000;
        here.reset();
        OperationTest::TearDown();
    }
};

// A box's text without the empty rows below it.
std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

}  // namespace

TEST_P(WaitBoxTest, TheBoxNamesTheFileAndWhoHasItAndEscGivesUp) {
    const wait_case &c = GetParam();
    const bytes before = read_file(bbs.dir_file(0));
    other_process other(c.lock ? locks_directory(bbs.data_dir().string(), LOCK_EX)
                               : opens_for_writing(bbs.dir_file(0).string()));
    const std::string holder = pf_holder_text(pf_process_holder(other.pid));
    EXPECT_NE(holder.find(", user "), std::string::npos) << "the holder's user is named: " << holder;
    change_plan plan(bbs.areas.data(), 1);
    plan_rewrite_record(plan, 0, 0, 0, identity_of(b, 2), make_record("B       .ZIP", "edited", 3));
    keys({key::esc, key::space});  // Esc in the waiting box, a key for the box after it
    const plan_result r = apply_plan_waiting(bbs.config, plan);
    EXPECT_EQ(r.steps[0].code, c.lock ? step_result::locked : step_result::in_use);
    EXPECT_EQ(r.steps[0].holder.pid, other.pid);
    EXPECT_EQ(report_plan_failures(plan, r, true), 1);
    EXPECT_EQ(headless_keys_left(), 0u);

    const std::vector<window_snapshot> boxes = windows_titled(" ESC To Give Up ");
    ASSERT_EQ(boxes.size(), 1u) << "one waiting box, taken away when the wait ended";
    EXPECT_EQ(trimmed(all_text(boxes[0])), std::string("\n ") + c.waiting + holder);
    const std::vector<std::string> texts = message_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(trimmed(texts[0]), std::string("\n\n\n   ") + c.after + "\n   " + c.by + holder + "; The File Was Left As It Was");
    EXPECT_EQ(read_file(bbs.dir_file(0)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, WaitBoxTest,
    ::testing::Values(wait_case{"lock", true, "Waiting For DATA\\ALPHA.dir, Locked By ", "Could Not Lock File: DATA\\ALPHA.dir",
                                "Locked By "},
                      wait_case{"open_file", false, "Waiting For DATA\\ALPHA.dir, In Use By ",
                                "File In Use: DATA\\ALPHA.dir", "In Use By "}),
    [](const auto &info) { return std::string(info.param.name); });

// The line's text alone, for either wait.
TEST(WaitingText, IsInTitleCaseWithTheDosFormOfThePath) {
    const pf_holder h{42, "ambrel", ""};
    EXPECT_EQ(waiting_text("data/UTILS.dir", h, plan_wait::in_use), "Waiting For DATA\\UTILS.dir, In Use By ambrel (pid 42)");
    EXPECT_EQ(waiting_text("files/utils/Y       .ZIP", h, plan_wait::in_use),
              "Waiting For FILES\\UTILS\\Y.ZIP, In Use By ambrel (pid 42)");
    EXPECT_EQ(waiting_text("DATA\\UTILS.dir", h, plan_wait::locked), "Waiting For DATA\\UTILS.dir, Locked By ambrel (pid 42)");
    EXPECT_EQ(waiting_text("DATA\\UTILS.dir", {42, "ambrel", "bbs"}, plan_wait::locked),
              "Waiting For DATA\\UTILS.dir, Locked By ambrel (pid 42, user bbs)");
}

// A line longer than the box is wide is not cut: what is waited for stays on
// the middle row, who holds it goes below.
TEST_F(OperationTest, ALongWaitingLineGoesOnTwoRowsWithTheHolderWhole) {
    const plan_waiter w = waiting_box();
    const pf_holder h{123456, "a-long-command-name", "bbs-operator"};
    EXPECT_TRUE(w.waiting("FILES/UTILITIES/SPEEDUP.ZIP", h, plan_wait::in_use));
    w.done();
    const std::vector<window_snapshot> boxes = windows_titled(" ESC To Give Up ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(trimmed(all_text(boxes[0])), "\n Waiting For FILES\\UTILITIES\\SPEEDUP.ZIP,\n In Use By "
                                           "a-long-command-name (pid 123456, user bbs-operator)");
}
