// The boxes that tell what a carried-out plan could not do: which box for
// which kind of step and outcome, item by item in the plan's order.
#include "app/dialogs/plan_report.h"
#include "tests/fileops/ops_fixture.h"

namespace {

// Hands report_plan_failures a plan and its results made up by the test, and checks the boxes it
// shows and the number it returns. No plan is carried out, so the file names need not exist. step
// adds a plan step and its result together, which keeps the two lists matched by index. Keys to
// close the boxes are queued before the call, and the texts are read afterwards from the deleted
// windows.
struct PlanReportTest : OperationTest {
    change_plan plan;
    plan_result result;

    // The file name goes into the result only, so the name in a box comes from there and not from
    // the plan.
    void step(step_kind kind, int item, step_result::code_t code, const std::string &file) {
        plan.add(kind, item, static_cast<int>(plan.steps.size()), 0);
        result.steps.push_back({code, file});
    }
    // The first line of each box shown, from its fourth row on.
    static std::vector<std::string> first_lines() {
        std::vector<std::string> v;
        for (const std::string &t : message_texts()) {
            // The three blank rows on top of a box are three line ends in its text, so the fourth
            // row begins at index 3.
            const std::string body = t.substr(3);
            v.push_back(body.substr(0, body.find('\n')));
        }
        return v;
    }
};

}  // namespace

TEST_F(PlanReportTest, EachFailureHasTheBoxOfItsKindInItemOrder) {
    step(step_kind::copy_download, 0, step_result::failed, "FILES\\A\\X.ZIP");
    step(step_kind::insert_record, 1, step_result::changed, "DATA\\B.dir");
    step(step_kind::delete_download, 1, step_result::failed, "FILES\\A\\Y.ZIP");
    // Added after the steps of item 1 but belonging to item 0, so its box must come second, not
    // last.
    step(step_kind::remove_ext, 0, step_result::unreadable, "DATA\\A.EXT");
    // A step that was done and one that was skipped are no failures: six steps give four boxes.
    step(step_kind::remove_record, 2, step_result::done, "DATA\\A.dir");
    step(step_kind::remove_record, 2, step_result::skipped, "DATA\\A.dir");
    keys(std::vector<uint16_t>(4, key::space));
    EXPECT_EQ(report_plan_failures(plan, result, true), 4);
    EXPECT_EQ(first_lines(), (std::vector<std::string>{"   Could Not Copy File: FILES\\A\\X.ZIP",
                                                       "   Could Not Write File: DATA\\A.EXT",
                                                       "   Changed By Another Program: DATA\\B.dir",
                                                       "   Could Not Delete File: FILES\\A\\Y.ZIP"}));
    // The closing words depend on the kind of step: a failed copy means that nothing was moved,
    // the other two that a file stayed unchanged.
    EXPECT_NE(message_texts()[0].find("The File Was Not Moved"), std::string::npos);
    EXPECT_NE(message_texts()[1].find("The File Was Left As It Was"), std::string::npos);
    EXPECT_NE(message_texts()[2].find("The File Was Left As It Was"), std::string::npos);
}

// Another program in the way: the box names the file and who it was, and
// says what stayed as it was.
TEST_F(PlanReportTest, ALockOrAnOpenFileOfAnotherProgramIsToldWithWhoHeldIt) {
    step(step_kind::remove_record, 0, step_result::locked, "DATA\\A.dir");
    step(step_kind::delete_download, 1, step_result::in_use, "FILES\\A\\X.ZIP");
    step(step_kind::rewrite_record, 2, step_result::in_use, "DATA\\B.dir");
    // The holder is given as process number, program and user. The second one has no user and the
    // third step no holder at all, so each of the three boxes words it differently.
    result.steps[0].holder = {4242, "ambrel", "bbs"};
    result.steps[1].holder = {77, "dosbox", ""};
    keys(std::vector<uint16_t>(3, key::space));
    EXPECT_EQ(report_plan_failures(plan, result, true), 3);
    EXPECT_EQ(first_lines(), (std::vector<std::string>{"   Could Not Lock File: DATA\\A.dir",
                                                       "   File In Use: FILES\\A\\X.ZIP",
                                                       "   File In Use: DATA\\B.dir"}));
    EXPECT_NE(message_texts()[0].find("Locked By ambrel (pid 4242, user bbs); The File Was Left As It Was"),
              std::string::npos);
    // Without a user, that part is left out of the brackets; a download that was to be deleted is
    // told as not deleted.
    EXPECT_NE(message_texts()[1].find("In Use By dosbox (pid 77); The File Was Not Deleted"), std::string::npos);
    // With no holder known, the box speaks of another program.
    EXPECT_NE(message_texts()[2].find("In Use By another program; The File Was Left As It Was"), std::string::npos);
}

TEST_F(PlanReportTest, AMissingFileIsToldOnlyWhenAsked) {
    step(step_kind::insert_record, 0, step_result::missing, "DATA\\B.dir");
    // With false as the last argument a missing file gives no box and does not count.
    EXPECT_EQ(report_plan_failures(plan, result, false), 0);
    EXPECT_TRUE(message_texts().empty());
    // Queued only now, since the first call shows no box that could take it.
    keys({key::space});
    // The same plan and result are reported again; only the last argument differs.
    EXPECT_EQ(report_plan_failures(plan, result, true), 1);
    EXPECT_EQ(first_lines(), (std::vector<std::string>{"   Could Not Write File: DATA\\B.dir"}));
}

TEST_F(PlanReportTest, ACopyThatCouldNotBeTakenBackIsToldAfterItsItemsFailure) {
    step(step_kind::copy_download, 0, step_result::done, "FILES\\A\\X.ZIP");
    step(step_kind::insert_record, 0, step_result::failed, "DATA\\B.dir");
    // The copy was made, the insertion after it failed, and then the copy could not be removed
    // from the target either.
    result.undone.push_back({0, {step_result::failed, "FILES\\B\\X.ZIP"}});
    keys({key::space, key::space});
    EXPECT_EQ(report_plan_failures(plan, result, true), 2);
    // The item's own failure comes first, then the copy left behind. It is told as a failed
    // delete, because taking back a copy means deleting it.
    EXPECT_EQ(first_lines(), (std::vector<std::string>{"   Could Not Write File: DATA\\B.dir",
                                                       "   Could Not Delete File: FILES\\B\\X.ZIP"}));
}

TEST_F(PlanReportTest, ADamagedFileIsToldAsDamagedWhateverTheStep) {
    step(step_kind::sort_records, 0, step_result::damaged, "DATA\\A.dir");
    step(step_kind::copy_ext, 1, step_result::damaged, "DATA\\A.EXT");
    step(step_kind::remove_area, 2, step_result::damaged, "DATA\\dirs.dat");
    keys(std::vector<uint16_t>(3, key::space));
    // False silences missing files only; damage is told all the same.
    EXPECT_EQ(report_plan_failures(plan, result, false), 3);
    // Sorting, copying a description and removing an area get the same words, so the kind of step
    // plays no part here.
    EXPECT_EQ(first_lines(), (std::vector<std::string>{"   File Damaged: DATA\\A.dir", "   File Damaged: DATA\\A.EXT",
                                                       "   File Damaged: DATA\\dirs.dat"}));
}

// Whatever form the BBS's paths take, a box names the file in the DOS form
// with the plain name, never the padded one; a copy whose target directory
// is missing or read-only names that directory.
TEST_F(PlanReportTest, FilesAreNamedInTheirDosFormWithPlainNames) {
    step(step_kind::copy_download, 0, step_result::failed, "files/utils/A       .ZIP");
    step(step_kind::delete_download, 1, step_result::in_use, "files/utils/Y       .ZIP");
    // The result holds a directory instead of a file, and the box says "Copy File To" and keeps
    // the separator at the end.
    step(step_kind::copy_download, 2, step_result::no_target, "files/new/");
    step(step_kind::rewrite_record, 3, step_result::locked, "data/UTILS.dir");
    // A padded name with a blank extension: the blanks go and the dot with them, which leaves
    // README.
    step(step_kind::delete_download, 4, step_result::failed, "c:\\bbs\\files\\README  .   ");
    EXPECT_EQ(report_plan_failures(plan, result, true), 5);
    // Slashes turn into backslashes and directories into upper case, while the .dir ending keeps
    // its case.
    EXPECT_EQ(first_lines(), (std::vector<std::string>{"   Could Not Copy File: FILES\\UTILS\\A.ZIP",
                                                       "   File In Use: FILES\\UTILS\\Y.ZIP",
                                                       "   Could Not Copy File To: FILES\\NEW\\",
                                                       "   Could Not Lock File: DATA\\UTILS.dir",
                                                       "   Could Not Delete File: C:\\BBS\\FILES\\README"}));
    EXPECT_NE(message_texts()[2].find("The File Was Not Moved"), std::string::npos) << message_texts()[2];
}
