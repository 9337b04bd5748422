// Carrying out change plans on a small BBS: each kind of step, records found
// by what they are (name and bytes) among same-named ones, records changed
// between plan and apply, failures that stop their own item only, one
// replacement per file and phase, nothing written for an empty plan.
#include "app/bbsdata/area_table.h"
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/change/file_plans.h"
#include "platform/write_gate.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/names.h"
#include "tests/fileops/bbs_fixture.h"
#include "tests/support/lock_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <poll.h>
#include <sys/inotify.h>

using namespace fixture;

namespace {

// Two areas A and B. A holds [X "first", Y, X "second"] (the same padded
// name twice, different bytes), B holds [Z]; A's .EXT has entries for X and
// Y, B's for Z; A's download directory holds X.ZIP and Y.ZIP.
struct small_bbs {
    // Areas are known by their position in this BBS's list: A is 0 and B is 1, the numbers the
    // plans and the helpers below use.
    temp_bbs bbs;
    // x1 and x2 share a name and differ in their bytes, so a step that looked a record up by name
    // alone would always meet x1 first, as it stands in front. Tests on x2 catch that.
    file_record x1 = make_record("X       .ZIP", "first", 1);
    file_record y = make_record("Y       .ZIP", "y", 2);
    file_record x2 = make_record("X       .ZIP", "second", 3);
    file_record z = make_record("Z       .ZIP", "z", 4);
    // On disk nowhere at first. Tests use it as the arriving or replacing record, and once as a
    // record that cannot be found.
    file_record fresh = make_record("NEW     .ZIP", "new", 5);
    // The entries are kept as whole byte blocks, so an expected .EXT file is just these blocks in
    // order.
    bytes ext_x = ext_entry_bytes("X       .ZIP", "x text\r\n");
    bytes ext_y = ext_entry_bytes("Y       .ZIP", "y text\r\n");
    bytes ext_z = ext_entry_bytes("Z       .ZIP", "z text\r\n");

    // Both areas are added before anything is written: the file helpers take an area's index, and
    // dirs.dat, written last, must list A and B. There is one X.ZIP for the two X records.
    small_bbs() {
        bbs.add_area("A");
        bbs.add_area("B");
        write_file(bbs.dir_file(0), dir_bytes(3, {x1, y, x2}));
        write_file(bbs.dir_file(1), dir_bytes(1, {z}));
        write_file(bbs.ext_file(0), concat({ext_x, ext_y}));
        write_file(bbs.ext_file(1), ext_z);
        write_text(bbs.download(0) / "X.ZIP", "x data");
        write_text(bbs.download(0) / "Y.ZIP", "y data");
        bbs.write_dirs_dat();
    }
    // The area count is taken at the call, so a test that needs a further area adds it before
    // asking for its plan.
    change_plan plan() const { return change_plan(bbs.areas.data(), static_cast<int>(bbs.areas.size())); }
    plan_result apply(const change_plan &p) const { return apply_plan(bbs.config, p); }
    bytes dir(int a) const { return read_file(bbs.dir_file(a)); }
    bytes ext(int a) const { return read_file(bbs.ext_file(a)); }
    bytes dirs() const { return read_file(bbs.dirs_dat()); }
    // Lays the records' raw bytes end to end with nothing between them, which is how the tests
    // expect dirs.dat to look. Two areas with a new one between them thus give three records back
    // to back.
    bytes areas_bytes(const std::vector<directory_record> &v) const {
        bytes out;
        for (const directory_record &a : v) out.insert(out.end(), a.bytes.begin(), a.bytes.end());
        return out;
    }
};

// One row of the table below. `make` adds exactly one step to an empty plan and may first change
// the files it starts from; `check` runs after the plan was carried out and looks at what that
// step should have changed.
struct step_case {
    const char *name;
    std::function<void(const small_bbs &, change_plan &)> make;
    std::function<void(const small_bbs &)> check;
};

// The numbers after the plan are item, phase and area index; a copy names the source area and then
// the target. For an area insertion the last number is the place in the list, so 1 means in front
// of B.
const step_case step_cases[] = {
    {"InsertRecordAtTheFront",
     [](const small_bbs &s, change_plan &p) { plan_insert_record(p, 0, 0, 1, s.fresh); },
     [](const small_bbs &s) { EXPECT_EQ(s.dir(1), dir_bytes(2, {s.fresh, s.z})); }},
    {"RemoveTheSecondOfTwoSameNamedRecords",
     [](const small_bbs &s, change_plan &p) { plan_remove_record(p, 0, 0, 0, identity_of(s.x2)); },
     [](const small_bbs &s) { EXPECT_EQ(s.dir(0), dir_bytes(2, {s.x1, s.y})); }},
    {"RemoveTheFirstOfTwoSameNamedRecords",
     [](const small_bbs &s, change_plan &p) { plan_remove_record(p, 0, 0, 0, identity_of(s.x1)); },
     [](const small_bbs &s) { EXPECT_EQ(s.dir(0), dir_bytes(2, {s.y, s.x2})); }},
    {"RemoveTheOneReadOfTwoIdenticalRecords",
     [](const small_bbs &s, change_plan &p) {
         // Records 1 and 3 are now the same in every byte, so only the number 3 given to
         // identity_of tells them apart. Taking out record 3 leaves X, Y; taking the first match
         // would leave Y, X. Numbers count from 1, as the header stands before the first record.
         write_file(s.bbs.dir_file(0), dir_bytes(3, {s.x1, s.y, s.x1}));
         plan_remove_record(p, 0, 0, 0, identity_of(s.x1, 3));
     },
     [](const small_bbs &s) { EXPECT_EQ(s.dir(0), dir_bytes(2, {s.x1, s.y})); }},
    {"AStaleNumberDoesNotOutweighTheBytes",
     [](const small_bbs &s, change_plan &p) { plan_remove_record(p, 0, 0, 0, identity_of(s.x2, 1)); },
     [](const small_bbs &s) { EXPECT_EQ(s.dir(0), dir_bytes(2, {s.x1, s.y})); }},
    {"RewriteTheSecondOfTwoSameNamedRecords",
     [](const small_bbs &s, change_plan &p) { plan_rewrite_record(p, 0, 0, 0, identity_of(s.x2), s.fresh); },
     [](const small_bbs &s) { EXPECT_EQ(s.dir(0), dir_bytes(3, {s.x1, s.y, s.fresh})); }},
    {"SortTheRecordsByName",
     [](const small_bbs &, change_plan &p) { plan_sort_records(p, 0, 0, 0, 0); },
     [](const small_bbs &s) {
         // The header must come through the sort unchanged, still counting three records. Y sorts
         // behind both X records, so it has to be record 3.
         const dir_image d{s.dir(0)};
         EXPECT_EQ(d.header().bytes, dir_image{dir_bytes(3, {})}.header().bytes);
         EXPECT_EQ(d.record(3).bytes, s.y.bytes);
         // Equal names have no set order between them. Either order of the two X records passes,
         // but both must be there: a sort that doubled one and lost the other fails.
         const bool x_first = d.record(1).bytes == s.x1.bytes && d.record(2).bytes == s.x2.bytes;
         const bool x_second = d.record(1).bytes == s.x2.bytes && d.record(2).bytes == s.x1.bytes;
         EXPECT_TRUE(x_first || x_second);
     }},
    {"PutAnExtendedDescriptionInPlaceOfTheOld",
     [](const small_bbs &, change_plan &p) { plan_put_ext(p, 0, 0, 0, "X       .ZIP", "new text"); },
     [](const small_bbs &s) { EXPECT_EQ(s.ext(0), concat({s.ext_y, ext_entry_bytes("X       .ZIP", "new text")})); }},
    {"PutAnExtendedDescriptionIntoAMissingFile",
     [](const small_bbs &s, change_plan &p) {
         // B's file is taken away before the plan runs, so the put has to create it. The empty
         // text still gives an entry: an empty description is not the same as none.
         fs::remove(s.bbs.ext_file(1));
         plan_put_ext(p, 0, 0, 1, "Z       .ZIP", "");
     },
     [](const small_bbs &s) { EXPECT_EQ(s.ext(1), ext_entry_bytes("Z       .ZIP", "")); }},
    {"RemoveAnExtendedDescription",
     [](const small_bbs &, change_plan &p) { plan_remove_ext(p, 0, 0, 0, "X       .ZIP"); },
     [](const small_bbs &s) { EXPECT_EQ(s.ext(0), s.ext_y); }},
    {"CopyAnExtendedDescriptionToTheEndOfAnother",
     [](const small_bbs &, change_plan &p) { plan_copy_ext(p, 0, 0, 0, 1, "Y       .ZIP"); },
     [](const small_bbs &s) {
         // The copied entry goes behind Z's, so what the target held keeps its place and bytes.
         EXPECT_EQ(s.ext(1), concat({s.ext_z, s.ext_y}));
         EXPECT_EQ(s.ext(0), concat({s.ext_x, s.ext_y})) << "the source keeps its entry";
     }},
    {"CopyADownloadFile",
     [](const small_bbs &, change_plan &p) { plan_copy_download(p, 0, 0, 0, 1, "X       .ZIP"); },
     [](const small_bbs &s) {
         EXPECT_EQ(text_of(read_file(s.bbs.download(1) / "X.ZIP")), "x data");
         // A copy leaves its source alone; taking the source away is a step of its own, which a
         // move plans separately.
         EXPECT_TRUE(fs::exists(s.bbs.download(0) / "X.ZIP"));
     }},
    {"LinkADownloadFileUnderASecondName",
     [](const small_bbs &, change_plan &p) { plan_link_download(p, 0, 0, 0, "Y       .ZIP", "W       .ZIP"); },
     [](const small_bbs &s) {
         EXPECT_EQ(text_of(read_file(s.bbs.download(0) / "W.ZIP")), "y data");
         // Equal contents would also pass for a copy. The same inode proves that both names stand
         // for one file.
         EXPECT_EQ(inode_of(s.bbs.download(0) / "W.ZIP"), inode_of(s.bbs.download(0) / "Y.ZIP")) << "not a copy";
     }},
    {"CopyAnEntryUnderANewNameInItsOwnFile",
     [](const small_bbs &, change_plan &p) {
         // Source and target are both area 0, so the file read is also the file that grows. The
         // call hands back the step inside the plan, and the fields set here count when the plan
         // is carried out: Y's text is added at the end under W's name.
         plan_step &c = plan_copy_ext(p, 0, 0, 0, 0, "Y       .ZIP");
         c.new_name = "W       .ZIP";
         c.by_padded_form = true;
     },
     [](const small_bbs &s) { EXPECT_EQ(s.ext(0), concat({s.ext_x, s.ext_y, ext_entry_bytes("W       .ZIP", "y text\r\n")})); }},
    {"DeleteADownloadFile",
     [](const small_bbs &, change_plan &p) { plan_delete_download(p, 0, 0, 0, "Y       .ZIP"); },
     [](const small_bbs &s) {
         EXPECT_FALSE(fs::exists(s.bbs.download(0) / "Y.ZIP"));
         EXPECT_TRUE(fs::exists(s.bbs.download(0) / "X.ZIP"));
     }},
    {"InsertAnAreaBeforeTheSecond",
     [](const small_bbs &s, change_plan &p) {
         directory_record n;
         // Apart from its name the record is as constructed. The check builds it a second time and
         // compares bytes, so both places must set the same fields.
         n.set_name("** NEW DIR **");
         plan_insert_area(p, 0, 0, 1, n);
         (void)s;
     },
     [](const small_bbs &s) {
         directory_record n;
         n.set_name("** NEW DIR **");
         EXPECT_EQ(s.dirs(), s.areas_bytes({s.bbs.areas[0], n, s.bbs.areas[1]}));
     }},
    {"RemoveTheFirstArea",
     [](const small_bbs &, change_plan &p) { plan_remove_area(p, 0, 0, 0); },
     [](const small_bbs &s) { EXPECT_EQ(s.dirs(), s.areas_bytes({s.bbs.areas[1]})); }},
};

// Named in test names by its name alone.
void PrintTo(const step_case &c, std::ostream *os) { *os << c.name; }

struct EachStep : ::testing::TestWithParam<step_case> {};

}  // namespace

// Runs one row and then compares the .dir files and dirs.dat that its kind of step must not touch.
// The .EXT files and download directories are not compared here, so a row that should leave those
// alone has to say so in its own check.
TEST_P(EachStep, DoesItsChangeAndNoOther) {
    small_bbs s;
    change_plan p = s.plan();
    GetParam().make(s, p);
    // Read after `make`, since some rows rewrite the files there; a snapshot taken earlier would
    // blame the step for the row's own preparation.
    const bytes dir0 = s.dir(0), dir1 = s.dir(1), dirs = s.dirs();
    const plan_result r = s.apply(p);
    // An assertion that ends the test, because the next lines use steps[0].
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_TRUE(r.steps[0].ok()) << "code " << r.steps[0].code << " " << r.steps[0].file;
    EXPECT_TRUE(r.item_ok(p, 0));
    GetParam().check(s);
    const step_kind k = p.steps[0].kind;
    // These kinds are left out because their rows work on area A, while the insertion below works
    // on B. A new row that uses one of them on the other area needs these conditions changed too.
    if (k != step_kind::remove_record && k != step_kind::rewrite_record && k != step_kind::sort_records) {
        EXPECT_EQ(s.dir(0), dir0);
    }
    if (k != step_kind::insert_record) {
        EXPECT_EQ(s.dir(1), dir1);
    }
    if (k != step_kind::insert_area && k != step_kind::remove_area) {
        EXPECT_EQ(s.dirs(), dirs);
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, EachStep, ::testing::ValuesIn(step_cases),
                         [](const ::testing::TestParamInfo<step_case> &i) { return std::string(i.param.name); });

// Item 0 is a whole deletion in three phases: record, description, file. When its first step finds
// no matching record, the later two must not run, or a listed file would lose its data. Item 1
// shares nothing with it and is carried out.
TEST(ApplyPlan, ARecordChangedOnDiskFailsItsItemAndLeavesTheFileAlone) {
    small_bbs s;
    change_plan p = s.plan();
    plan_remove_record(p, 0, 0, 0, identity_of(s.x2));
    plan_remove_ext(p, 0, 1, 0, "X       .ZIP");
    plan_delete_download(p, 0, 2, 0, "X       .ZIP");
    plan_insert_record(p, 1, 0, 1, s.fresh);  // another item goes on
    // The edited record keeps X's name and its place as record 3; only its description differs. It
    // is written after the plan took the old bytes, so neither name nor position may be enough for
    // a match.
    file_record edited = s.x2;
    edited.set_description("changed by someone else");
    write_file(s.bbs.dir_file(0), dir_bytes(3, {s.x1, s.y, edited}));
    const bytes before = s.dir(0), ext_before = s.ext(0);
    // A replacement is a new file renamed over the old one and so has another inode. Comparing
    // inodes finds a rewrite with equal bytes, which comparing contents would miss.
    const ino_t inode = inode_of(s.bbs.dir_file(0));

    const plan_result r = s.apply(p);
    EXPECT_EQ(r.steps[0].code, step_result::changed);
    EXPECT_EQ(r.steps[0].file, std::string(s.bbs.config.datadir()) + "A.dir");
    EXPECT_EQ(r.steps[1].code, step_result::skipped);
    EXPECT_EQ(r.steps[2].code, step_result::skipped);
    EXPECT_EQ(r.steps[3].code, step_result::done);
    EXPECT_FALSE(r.item_ok(p, 0));
    EXPECT_TRUE(r.item_ok(p, 1));
    EXPECT_EQ(s.dir(0), before);
    EXPECT_EQ(inode_of(s.bbs.dir_file(0)), inode) << "not even rewritten";
    EXPECT_EQ(s.ext(0), ext_before);
    EXPECT_TRUE(fs::exists(s.bbs.download(0) / "X.ZIP"));
    EXPECT_EQ(s.dir(1), dir_bytes(2, {s.fresh, s.z}));
}

// Both steps belong to one phase and one file. Matching by name alone, the removal would take x1
// and the rewrite would then hit x2, leaving Y, NEW; the right result is NEW, Y.
TEST(ApplyPlan, TwoRemovalsOfSameNamedRecordsTakeEachTheOneMeant) {
    small_bbs s;
    change_plan p = s.plan();
    plan_remove_record(p, 0, 0, 0, identity_of(s.x2));
    plan_rewrite_record(p, 1, 0, 0, identity_of(s.x1), s.fresh);
    const plan_result r = s.apply(p);
    EXPECT_TRUE(r.item_ok(p, 0) && r.item_ok(p, 1));
    EXPECT_EQ(s.dir(0), dir_bytes(2, {s.fresh, s.y}));
}

// Steps on the same file see what the ones before them left. The first removal leaves X "first", X
// "second"; the second finds no Y and is `changed`; the third takes X "first". A failure in the
// middle does not discard the other items' work on the file.
TEST(ApplyPlan, ARecordThatAnEarlierItemTookIsChangedForTheNext) {
    small_bbs s;
    change_plan p = s.plan();
    plan_remove_record(p, 0, 0, 0, identity_of(s.y));
    plan_remove_record(p, 1, 0, 0, identity_of(s.y));  // the same record once more
    plan_remove_record(p, 2, 0, 0, identity_of(s.x1));
    const plan_result r = s.apply(p);
    EXPECT_EQ(r.steps[0].code, step_result::done);
    EXPECT_EQ(r.steps[1].code, step_result::changed);
    EXPECT_EQ(r.steps[2].code, step_result::done);
    EXPECT_EQ(s.dir(0), dir_bytes(1, {s.x2}));
}

TEST(ApplyPlan, AStepThatDoesNotStopItsItemLetsTheRestGoOn) {
    small_bbs s;
    change_plan p = s.plan();
    // The call returns the planned step, so its flag can be set in the same statement. With the
    // flag off, the step still reports `changed`, but step 1 of the same item runs all the same.
    plan_remove_record(p, 0, 0, 0, identity_of(s.fresh)).stops_item = false;  // not there
    plan_remove_record(p, 0, 1, 0, identity_of(s.y));
    const plan_result r = s.apply(p);
    EXPECT_EQ(r.steps[0].code, step_result::changed);
    EXPECT_EQ(r.steps[1].code, step_result::done);
}

// A target that has no .dir file is an empty area: the move creates it with
// the BBS's header and the arriving record. One whose .dir is something else
// than a file is named and nothing of the item happens.
TEST(ApplyPlan, AMoveIntoAnAreaWithoutADirFileCreatesIt) {
    small_bbs s;
    fs::remove(s.bbs.dir_file(1));
    change_plan p = s.plan();
    plan_copy_download(p, 0, 0, 0, 1, "X       .ZIP");
    plan_insert_record(p, 0, 1, 1, s.x1);
    // The source record goes in the last phase, after the copy and the insertion, so a failure
    // before it leaves the file still listed in A.
    plan_remove_record(p, 0, 2, 0, identity_of(s.x1));
    const plan_result r = s.apply(p);
    EXPECT_TRUE(r.item_ok(p, 0));
    EXPECT_TRUE(fs::exists(s.bbs.download(1) / "X.ZIP"));
    const dir_image target{s.dir(1)};
    // The new file has no old header to keep, so its header is built for it: it carries the marker
    // and takes its upload time from the arriving record. Two record sizes in all are the header
    // and that one record.
    EXPECT_TRUE(target.header().has_marker());
    EXPECT_EQ(target.header().upload_time(), s.x1.upload_time());
    EXPECT_EQ(target.bytes.size(), 2 * dir_record_size);
    EXPECT_EQ(target.record(1).bytes, s.x1.bytes);
    EXPECT_EQ(s.dir(0), dir_bytes(2, {s.y, s.x2}));
}

TEST(ApplyPlan, ADirThatIsNoFileIsNamedAndNothingOfTheItemHappens) {
    small_bbs s;
    fs::remove(s.bbs.dir_file(1));
    fs::create_directory(s.bbs.dir_file(1));
    change_plan p = s.plan();
    plan_copy_download(p, 0, 0, 0, 1, "X       .ZIP");
    plan_insert_record(p, 0, 1, 1, s.x1);
    plan_remove_record(p, 0, 2, 0, identity_of(s.x1));
    const plan_result r = s.apply(p);
    // The copy belongs to phase 0 and the insertion to phase 1, yet the copy is skipped: the
    // target's .dir is looked at before the item's first change, so there is nothing to take back.
    EXPECT_EQ(r.steps[0].code, step_result::skipped);
    EXPECT_EQ(r.steps[1].code, step_result::missing);
    EXPECT_EQ(r.steps[1].file, std::string(s.bbs.config.datadir()) + "B.dir");
    EXPECT_FALSE(fs::exists(s.bbs.download(1) / "X.ZIP"));
    EXPECT_TRUE(fs::is_directory(s.bbs.dir_file(1)));
    EXPECT_EQ(s.dir(0), dir_bytes(3, {s.x1, s.y, s.x2}));
}

// The failure comes in phase 2, when the file is already copied and the record inserted. Both are
// taken back, while the steps that would empty the source have not run, so A keeps its record and
// its file.
TEST(ApplyPlan, AFailedWriteTakesBackTheItemsCopyAndInsertion) {
    small_bbs s;
    fs::remove(s.bbs.ext_file(1));
    fs::create_directory(s.bbs.ext_file(1));  // B's .EXT cannot be written
    change_plan p = s.plan();
    plan_copy_download(p, 0, 0, 0, 1, "Y       .ZIP");
    plan_insert_record(p, 0, 1, 1, s.y).undoes_item = true;
    // The flag on the step that fails is what has the item's finished steps taken back.
    plan_copy_ext(p, 0, 2, 0, 1, "Y       .ZIP").undoes_item = true;
    plan_remove_record(p, 0, 3, 0, identity_of(s.y));
    plan_delete_download(p, 0, 4, 0, "Y       .ZIP").after_copy = true;
    const plan_result r = s.apply(p);
    // A step that was carried out keeps the code `done` even when it is taken back later. Whether
    // its change still stands has to be read from `undone` as well.
    EXPECT_EQ(r.steps[0].code, step_result::done);
    EXPECT_EQ(r.steps[1].code, step_result::done);
    EXPECT_EQ(r.steps[2].code, step_result::failed);
    EXPECT_EQ(r.steps[2].file, std::string(s.bbs.config.datadir()) + "B.ext");
    EXPECT_EQ(r.steps[3].code, step_result::skipped);
    EXPECT_EQ(r.steps[4].code, step_result::skipped);
    ASSERT_EQ(r.undone.size(), 2u);
    // Taken back in reverse order, the record before the file it describes, so B at no time lists
    // a file that is gone.
    EXPECT_EQ(r.undone[0].step, 1);
    EXPECT_EQ(r.undone[1].step, 0);
    EXPECT_TRUE(r.undone[0].result.ok() && r.undone[1].result.ok());
    EXPECT_EQ(s.dir(1), dir_bytes(1, {s.z})) << "the record is taken out again";
    EXPECT_FALSE(fs::exists(s.bbs.download(1) / "Y.ZIP"));
    EXPECT_EQ(s.dir(0), dir_bytes(3, {s.x1, s.y, s.x2}));
    EXPECT_TRUE(fs::exists(s.bbs.download(0) / "Y.ZIP"));
}

TEST(ApplyPlan, TheSourceFileIsDeletedOnlyAfterACopy) {
    small_bbs s;
    // The new area has index 2 and shares A's download directory, so source and target of the copy
    // are the same file.
    s.bbs.add_area("SHARED", "A");  // the same download directory as A
    change_plan p = s.plan();
    plan_copy_download(p, 0, 0, 0, 2, "X       .ZIP");
    // With after_copy the deletion depends on a copy really having been made. Here the copy was
    // not needed, and deleting the "source" would destroy the only file.
    plan_delete_download(p, 0, 1, 0, "X       .ZIP").after_copy = true;
    const plan_result r = s.apply(p);
    EXPECT_EQ(r.steps[0].code, step_result::not_needed);
    EXPECT_EQ(r.steps[1].code, step_result::not_needed);
    EXPECT_TRUE(fs::exists(s.bbs.download(0) / "X.ZIP"));
}

TEST(ApplyPlan, AnAreaThatNoLongerMatchesDirsDatIsChanged) {
    small_bbs s;
    // A copy of the list, so the plans below are still made with B's old name while dirs.dat gets
    // the new one.
    std::vector<directory_record> other = s.bbs.areas;
    other[1].set_name("Renamed meanwhile");
    for (const bool removing : {true, false}) {
        SCOPED_TRACE(removing ? "removing the area" : "inserting before it");
        change_plan p = s.plan();
        if (removing)
            plan_remove_area(p, 0, 0, 1);
        else
            plan_insert_area(p, 0, 0, 1, new_area_record("FILES\\NEW\\"));
        // Written after the plan is made. Both the removal and the insertion refer to B, which is
        // no longer found as planned, so neither may fall back on whatever stands at position 1.
        write_file(s.bbs.dirs_dat(), s.areas_bytes(other));
        const plan_result r = s.apply(p);
        EXPECT_EQ(r.steps[0].code, step_result::changed);
        EXPECT_EQ(s.dirs(), s.areas_bytes(other));
    }
}

// Another program changed dirs.dat between the plan and its carrying out:
// the change is made to the areas as they are now, by what they are.
TEST(ApplyPlan, AreaChangesApplyToDirsDatAsItIsNow) {
    const directory_record added = [] {
        directory_record a = new_area_record("FILES\\C\\");
        a.set_filename("C");
        return a;
    }();
    const directory_record mine = new_area_record("FILES\\NEW\\");
    // `meanwhile` turns the planned list into the one the other program left, `expected` into the
    // one after the plan was carried out. Both are given the list the plan was made from, with
    // t[0] as A and t[1] as B.
    struct area_case {
        const char *name;
        std::function<void(change_plan &)> make;
        std::function<std::vector<directory_record>(const std::vector<directory_record> &)> meanwhile, expected;
    };
    // An insertion at 1 means "before B". With an area added in front the list is C, A, B, and the
    // result must be C, A, new, B; position 1 taken literally would give C, new, A, B. An
    // insertion at 2, the length of the planned list, has no area to stand before and goes to the
    // end, behind whatever was added.
    const area_case cases[] = {
        {"RemoveAfterAnAreaWasAddedInFront", [](change_plan &p) { plan_remove_area(p, 0, 0, 1); },
         [&](const std::vector<directory_record> &t) { return std::vector{added, t[0], t[1]}; },
         [&](const std::vector<directory_record> &t) { return std::vector{added, t[0]}; }},
        {"RemoveAfterAnAreaWasAddedBehind", [](change_plan &p) { plan_remove_area(p, 0, 0, 0); },
         [&](const std::vector<directory_record> &t) { return std::vector{t[0], t[1], added}; },
         [&](const std::vector<directory_record> &t) { return std::vector{t[1], added}; }},
        {"InsertBeforeAnAreaThatMoved", [&](change_plan &p) { plan_insert_area(p, 0, 0, 1, mine); },
         [&](const std::vector<directory_record> &t) { return std::vector{added, t[0], t[1]}; },
         [&](const std::vector<directory_record> &t) { return std::vector{added, t[0], mine, t[1]}; }},
        {"InsertAtTheEndBehindAnAddedArea", [&](change_plan &p) { plan_insert_area(p, 0, 0, 2, mine); },
         [&](const std::vector<directory_record> &t) { return std::vector{t[0], t[1], added}; },
         [&](const std::vector<directory_record> &t) { return std::vector{t[0], t[1], added, mine}; }},
        {"RemoveAnAreaAnotherProgramRemovedFirst", [](change_plan &p) { plan_remove_area(p, 0, 0, 1); },
         [&](const std::vector<directory_record> &t) { return std::vector{t[0]}; },
         [&](const std::vector<directory_record> &t) { return std::vector{t[0]}; }},
    };
    for (const area_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new BBS for each case, as every case overwrites dirs.dat.
        small_bbs s;
        change_plan p = s.plan();
        c.make(p);
        write_file(s.bbs.dirs_dat(), s.areas_bytes(c.meanwhile(s.bbs.areas)));
        const plan_result r = s.apply(p);
        EXPECT_EQ(s.dirs(), s.areas_bytes(c.expected(s.bbs.areas)));
        // The one case that cannot be carried out is picked by its name, so renaming it in the
        // table means changing this line as well. Its list must stay as the other program left it.
        const bool gone = std::string(c.name) == "RemoveAnAreaAnotherProgramRemovedFirst";
        EXPECT_EQ(r.steps[0].code, gone ? step_result::changed : step_result::done);
    }
}

// ------------------------------------------------------- replacements

namespace {

// Counts the files renamed into the data directory (each safe replacement
// ends with one) and every other change there.
struct data_dir_watch {
    // Owned by this object and closed by its destructor, so a watch must not be copied. Events
    // count from construction on: it is made after the test's files are written and before the
    // plan is applied.
    int fd;
    explicit data_dir_watch(const fs::path &dir) : fd(::inotify_init1(IN_NONBLOCK)) {
        ::inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_DELETE);
    }
    ~data_dir_watch() { ::close(fd); }
    // Renames into the directory by file name; `others` counts the rest.
    std::map<std::string, int> renamed(int *others = nullptr) const {
        // Reading takes the events out of the queue, so a second call reports only what happened
        // since the first.
        std::map<std::string, int> n;
        int rest = 0;
        // Aligned because the events are read in place through a pointer to inotify_event.
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            // The descriptor does not block: once the queue is empty, read returns -1 and the loop
            // ends instead of waiting for further changes.
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
                // An event about the directory itself carries no name and has len 0, so the name
                // is passed to is_lock_file only when there is one.
                if (e->mask & IN_MOVED_TO)
                    ++n[e->name];
                else if (!(e->len && is_lock_file(e->name)))  // made by the first change, kept
                    ++rest;
                // Events vary in size: the fixed part is followed by `len` bytes of name with its
                // padding. Moving on by the fixed size alone would land inside the name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        if (others) *others = rest;
        return n;
    }
};

}  // namespace

// Phase 0 takes out X "second" and Y and rewrites X "first" as NEW, all in one replacement of
// A.dir; the two entries leave A.ext in one as well. Phase 1 puts Z in front in a second
// replacement, giving Z, NEW. One write per step would show four renames of A.dir.
TEST(ApplyPlan, EachFileIsReplacedOncePerPhase) {
    small_bbs s;
    change_plan p = s.plan();
    plan_remove_record(p, 0, 0, 0, identity_of(s.x2));
    plan_remove_ext(p, 0, 0, 0, "X       .ZIP");
    plan_remove_record(p, 1, 0, 0, identity_of(s.y));
    plan_remove_ext(p, 1, 0, 0, "Y       .ZIP");
    plan_rewrite_record(p, 2, 0, 0, identity_of(s.x1), s.fresh);
    plan_insert_record(p, 3, 1, 0, s.z);  // a later phase: a second replacement
    data_dir_watch watch(s.bbs.root / "data");
    const plan_result r = s.apply(p);
    for (int item = 0; item < 4; ++item) EXPECT_TRUE(r.item_ok(p, item)) << item;
    const auto renamed = watch.renamed();
    EXPECT_EQ(renamed, (std::map<std::string, int>{{"A.dir", 2}, {"A.ext", 1}}));
    EXPECT_EQ(s.dir(0), dir_bytes(2, {s.z, s.fresh}));
    EXPECT_TRUE(s.ext(0).empty());
}

TEST(ApplyPlan, NothingIsWrittenForAnEmptyPlanOrOneThatChangesNothing) {
    small_bbs s;
    change_plan none = s.plan();
    change_plan idle = s.plan();
    // Each of these three steps succeeds without a change: an entry that is not there, a record
    // rewritten with its own bytes, and a file already gone.
    plan_remove_ext(idle, 0, 0, 1, "NOTHERE .ZIP");
    plan_rewrite_record(idle, 1, 0, 0, identity_of(s.y), s.y);
    plan_delete_download(idle, 2, 0, 1, "GONE    .ZIP");
    data_dir_watch data(s.bbs.root / "data");
    data_dir_watch downloads(s.bbs.download(1));
    EXPECT_TRUE(s.apply(none).steps.empty());
    const plan_result r = s.apply(idle);
    for (int item = 0; item < 3; ++item) EXPECT_TRUE(r.item_ok(idle, item)) << item;
    int others = 0, download_others = 0;
    EXPECT_TRUE(data.renamed(&others).empty());
    // No other event either: a temporary file made and removed again would show up here, although
    // the contents at the end were the same.
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(downloads.renamed(&download_others).empty());
    EXPECT_EQ(download_others, 0);
}

// An insertion that must not double a name: another program recorded the
// file first. A move with such a target copies nothing.
TEST(ApplyPlan, AnInsertionOfANameAlreadyRecordedIsChangedAndCopiesNothing) {
    small_bbs s;
    const bytes b_before = s.dir(1);
    change_plan insert = s.plan();
    // B already holds Z. With this flag the insertion reports `changed` instead of listing the
    // name twice.
    plan_insert_record(insert, 0, 0, 1, s.z).unique_name = true;
    EXPECT_EQ(s.apply(insert).steps[0].code, step_result::changed);
    EXPECT_EQ(s.dir(1), b_before);

    write_file(s.bbs.dir_file(1), dir_bytes(2, {s.y, s.z}));  // B has got a Y since
    change_plan move = s.plan();
    plan_copy_download(move, 0, 0, 0, 1, "Y       .ZIP");
    plan_step &in = plan_insert_record(move, 0, 1, 1, s.y);
    // The flags are set on the step in the plan before it is applied. unique_name makes the
    // insertion refuse B's new Y; undoes_item would take the copy back if the insertion failed
    // after it.
    in.undoes_item = in.unique_name = true;
    plan_remove_record(move, 0, 2, 0, identity_of(s.y));
    const plan_result r = s.apply(move);
    EXPECT_EQ(r.steps[1].code, step_result::changed);
    // The name is found taken before phase 0 begins, so the copy is never made. The source record
    // in A stays too, being the last step of the stopped item.
    EXPECT_EQ(r.steps[0].code, step_result::skipped) << "nothing copied";
    EXPECT_FALSE(fs::exists(s.bbs.download(1) / "Y.ZIP"));
    EXPECT_EQ(s.dir(0), dir_bytes(3, {s.x1, s.y, s.x2}));
}

// A rename whose new name another program took since it was planned (a file
// on disk, a record of the area), or whose .EXT file cannot be written (the
// disk full after the second name was made): nothing of it stays, the file
// keeps its one name.
TEST(ApplyPlan, ARenameThatCannotCompleteLeavesNothingBehind) {
    struct row {
        const char *what;
        std::function<void(const small_bbs &)> meanwhile;
        step_result::code_t failed;  // the first step that fails
        // An index into the steps in the order plan_rename_file adds them: the link is 0 and the
        // .EXT copy 1. If that order changes, these numbers must follow.
        std::size_t failed_step;
        bool disk_full_after_link = false;
    } rows[] = {
        {"a file of the new name", [](const small_bbs &s) { write_text(s.bbs.download(0) / "W.ZIP", "w data"); },
         step_result::changed, 0},
        {"a record of the new name",
         [](const small_bbs &s) {
             write_file(s.bbs.dir_file(0), dir_bytes(4, {make_record("W       .ZIP", "w", 9), s.x1, s.y, s.x2}));
         },
         step_result::changed, 3},
        {"an .EXT file that cannot be written", [](const small_bbs &) {}, step_result::failed, 1, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        small_bbs s;
        file_record flagged = s.y;
        flagged.set_flags(0x0800);
        // Records are matched by their bytes, so the flagged Y must be on disk before the rename
        // is planned from it. It is record 2, the number given to identity_of below.
        write_file(s.bbs.dir_file(0), dir_bytes(3, {s.x1, flagged, s.x2}));
        change_plan p = s.plan();
        // Returns the index of the step that gives the record its new name. The assertion after it
        // guards the later check that this step was not carried out.
        const std::size_t record_step = plan_rename_file(p, 0, 0, identity_of(flagged, 2), "W       .ZIP");
        ASSERT_EQ(p.steps[record_step].kind, step_kind::rewrite_record);
        r.meanwhile(s);
        // Taken after the other program's change: the rename must leave that change in place and
        // only remove its own traces.
        const bytes dir = s.dir(0);
        const bytes ext = fs::is_regular_file(s.bbs.ext_file(0)) ? s.ext(0) : bytes{};
        const bool w_on_disk = fs::exists(s.bbs.download(0) / "W.ZIP");
        // The link is the first change to the disk, the .EXT file's
        // temporary the second (the data directory's lock file made before,
        // as the first change to a BBS makes it once).
        if (r.disk_full_after_link) {
            // Without this the lock file would be the first change and the link the second, so the
            // link itself would fail and there would be no second name to take back.
            pf_bbs_lock made;
            ASSERT_TRUE(made.acquire({area_dir_path(s.bbs.config, s.bbs.areas[0])}, pf_lock_kind::exclusive));
            ASSERT_TRUE(fs::exists(s.bbs.root / "data" / pf_lock_file_name));
            // The fault strikes once only, because taking the link back is a change to the disk
            // too and has to succeed.
            pf_gate_fail_at(2, ENOSPC, pf_fault_repeat::once);
        }
        const plan_result res = s.apply(p);
        // Ends the planned fault before the checks, so it cannot reach the next row.
        pf_gate_reset();
        EXPECT_FALSE(res.item_ok(p, 0));
        if (r.disk_full_after_link) {
            // Just one step was finished when the .EXT write failed, the link, so there is just
            // one to take back.
            EXPECT_EQ(res.undone.size(), 1u) << "the second name is taken back";
        }
        EXPECT_EQ(res.steps[r.failed_step].code, r.failed);
        EXPECT_NE(res.steps[record_step].code, step_result::done);
        for (const undo_result &u : res.undone) EXPECT_TRUE(u.result.ok()) << "step " << u.step << " not taken back";
        EXPECT_EQ(s.dir(0), dir);
        if (fs::is_regular_file(s.bbs.ext_file(0))) {
            EXPECT_EQ(s.ext(0), ext);
        }
        EXPECT_EQ(text_of(read_file(s.bbs.download(0) / "Y.ZIP")), "y data");
        // In the first row W.ZIP belongs to the other program and must still be there, with its
        // own data. In the other rows it did not exist before, so one found now would be the
        // leftover link.
        EXPECT_EQ(fs::exists(s.bbs.download(0) / "W.ZIP"), w_on_disk) << "the second name stayed";
        if (w_on_disk) {
            EXPECT_EQ(text_of(read_file(s.bbs.download(0) / "W.ZIP")), "w data");
        }
    }
}
