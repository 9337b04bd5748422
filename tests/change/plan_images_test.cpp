// The new images a phase's steps make of a .dir file, an .EXT file and
// dirs.dat, from small images: each kind of step, bytes behind the count,
// unreadable .EXT entries, records and areas another program changed, the
// refusals and which steps they pass over, and a run built in one pass
// being the steps one after another.
#include "app/change/plan_images.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <optional>
#include <set>

using namespace fixture;

namespace {

// The whole record is filled with a pattern first and the name and filename are set over it, so
// bytes outside those two fields also differ between areas. The pattern runs from 0xC0 to 0xF1;
// byte 0 is 0xC1 for seed 1 and 0xC2 for seed 2. A step that lost or mixed up such bytes would
// fail the byte comparisons.
directory_record make_area(const std::string &filename, unsigned seed) {
    directory_record a;
    for (std::size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] = static_cast<unsigned char>(0xC0 + (i + seed) % 50);
    a.set_name("Area " + filename);
    a.set_filename(filename);
    return a;
}

bytes of(const file_record &r) { return bytes(r.bytes.begin(), r.bytes.end()); }

// A dirs.dat image is the records end to end with no count in front, so the number of areas
// follows from the length and an empty list gives an empty file.
bytes areas_bytes(const std::vector<directory_record> &areas) {
    bytes out;
    for (const directory_record &a : areas) out.insert(out.end(), a.bytes.begin(), a.bytes.end());
    return out;
}

const directory_record area_a = make_area("A", 1), area_b = make_area("B", 2), area_c = make_area("C", 3),
                       area_new = make_area("NEW", 4);
// Still filed as "B" but with other bytes than area_b, so a step that means area_b must not match
// it. It copies area_b while the globals are set up, which works because globals of one source
// file are initialized in the order they are defined; keep it below area_b.
const directory_record area_b_renamed = [] {
    directory_record b = area_b;
    b.set_name("Renamed meanwhile");
    return b;
}();

// x1 and x2 share a name and differ in description and number, so a step that went by name alone
// would take x1, the first of them, where x2 is meant.
const file_record x1 = make_record("X       .ZIP", "first", 1), y = make_record("Y       .ZIP", "y", 2),
                  x2 = make_record("X       .ZIP", "second", 3), z = make_record("Z       .ZIP", "z", 4),
                  fresh = make_record("NEW     .ZIP", "new", 5), j1 = make_record("JUNK1   .ZIP", "j", 6),
                  j2 = make_record("JUNK2   .ZIP", "j", 7);
// The name is still that of x2, but identity_of(x2) no longer matches it; the cases below expect a
// refusal rather than a change to the edited record.
const file_record x2_edited = [] {
    file_record r = x2;
    r.set_description("changed by someone else");
    return r;
}();
const bytes tail = {1, 2, 3, 4, 5};  // less than a record

const bytes ext_x = ext_entry_bytes("X       .ZIP", "x text\r\n"), ext_y = ext_entry_bytes("Y       .ZIP", "y text\r\n"),
            ext_z = ext_entry_bytes("Z       .ZIP", "z text\r\n");
// A header cut short by the end of the file.
const bytes cut_header = {'W', ' ', ' ', ' ', ' ', ' ', ' '};
// An entry declaring 20 bytes of text, of which 5 are there.
const bytes cut_entry = [] {
    // Byte 13 is the low byte of the text length and byte 14 the high one. The length was 5, so
    // byte 14 is already 0 and changing byte 13 alone makes it 20.
    bytes e = ext_entry_bytes("W       .ZIP", "12345");
    e[13] = 20;
    return e;
}();
// The header of an entry declaring 65,535 bytes: damaged.
const bytes damaged_entry = [] {
    // Both length bytes at 0xFF give 255 + 255 * 256 = 65,535, with no text behind the header.
    bytes e = ext_entry_bytes("V       .ZIP", "");
    e[13] = e[14] = 0xFF;
    return e;
}();

// Area A's .EXT file, where copy_ext steps take their entries from.
const bytes source_ext = concat({ext_entry_bytes("x.zip", "unpadded\r\n"), ext_y});

change_plan two_areas() {
    const directory_record areas[] = {area_a, area_b};
    return change_plan(areas, 2);
}

// Hands all the plan's steps, as the indexes 0 to n-1 in order, to one call of build_plan_image,
// along with the plan's own area table. `failed` holds item numbers, not step indexes.
plan_image build(const change_plan &plan, const bytes &image, const std::set<int> &failed = {}) {
    std::vector<std::size_t> all(plan.steps.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    // The return type is spelled out because a lambda without it would return a copy of
    // source_ext, and the reference handed on would then point at a temporary.
    const plan_ext_source ext_of = [](int area) -> const bytes & {
        EXPECT_EQ(area, 0) << "entries are copied from area A only";
        return source_ext;
    };
    return build_plan_image(plan, all, dir_image{image}, plan.areas, failed, ext_of);
}

// One row of the table test: a file's bytes, the steps to plan, and the outcome expected. Members
// with a default are left out by the rows that don't need them, but they are set by position, so a
// row that needs a later one must fill in those before it.
struct image_case {
    const char *name;
    bytes before;
    std::function<void(change_plan &)> steps;
    std::optional<bytes> after;  // nothing: the file stays as it is (not looked at when a rebuild is asked)
    // Indexes into the plan's steps, not item numbers. A step that was passed over is in neither
    // this list nor `refused`: with step 0 refused, step 1 of the same item passed over and step 2
    // of another item made, applied is {2} and refused is {0}.
    std::vector<std::size_t> applied;
    std::vector<std::size_t> refused = {};
    bool rebuild = false;
    std::set<int> failed = {};
    std::set<std::size_t> not_found = {};
    std::optional<std::vector<directory_record>> table = std::nullopt;  // dirs.dat: the plan's table afterwards
};

// In the plan_ calls the number right after the plan is the item a step belongs to. Steps sharing
// it stand or fall together unless stops_item is false, so which number a row uses decides what a
// refusal reaches.
const image_case image_cases[] = {
    // ---- .dir files
    {"InsertionsGoToTheFrontTheLastFirst", dir_bytes(1, {z}),
     [](change_plan &p) {
         // The image is fresh, z after the first step and y, fresh, z after the second.
         plan_insert_record(p, 0, 0, 1, fresh);
         plan_insert_record(p, 1, 0, 1, y);
     },
     dir_bytes(3, {y, fresh, z}), {0, 1}},
    {"BytesBehindTheCountGoWithAnInsertion", dir_bytes(1, {z}, concat({of(j1), of(j2), tail})),
     [](change_plan &p) { plan_insert_record(p, 0, 0, 1, fresh); },
     dir_bytes(2, {fresh, z}), {0}},
    {"BytesBehindTheCountGoWithARemoval", dir_bytes(2, {x1, y}, concat({of(j1), tail})),
     [](change_plan &p) { plan_remove_record(p, 0, 0, 1, identity_of(x1)); },
     dir_bytes(1, {y}), {0}},
    {"TheRemovalTakesTheSameNamedRecordMeant", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) { plan_remove_record(p, 0, 0, 0, identity_of(x2)); },
     dir_bytes(2, {x1, y}), {0}},
    {"ARecordAnotherProgramChangedIsRefusedAndTheOthersGoOn", dir_bytes(3, {x1, y, x2_edited}),
     [](change_plan &p) {
         // Item 0 finds no record matching x2 and is refused. It had no step in the image yet, so
         // no rebuild is needed and item 1 still removes y.
         plan_remove_record(p, 0, 0, 0, identity_of(x2));
         plan_remove_record(p, 1, 0, 0, identity_of(y));
     },
     dir_bytes(2, {x1, x2_edited}), {1}, {0}},
    {"ARecordAnEarlierItemTookIsRefusedForTheNext", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) {
         plan_remove_record(p, 0, 0, 0, identity_of(y));
         plan_remove_record(p, 1, 0, 0, identity_of(y));
     },
     dir_bytes(2, {x1, x2}), {0}, {1}},
    {"ARefusalOfAnItemWithAStepInTheImageAsksForARebuild", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) {
         // Item 0 has already removed y when its second step is refused, so the image holds half
         // an item. A rebuild is asked for, and the step of item 1 is in neither list.
         plan_remove_record(p, 0, 0, 0, identity_of(y));
         plan_remove_record(p, 0, 0, 0, identity_of(fresh));
         plan_remove_record(p, 1, 0, 0, identity_of(x1));
     },
     std::nullopt, {0}, {1}, true},
    {"ARefusalThatDoesNotStopItsItemLetsItGoOn", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) {
         // Without stops_item = false the rewrite would be passed over, as in the next case. Here
         // it goes on and fresh takes the place of x1, leaving the order as it was.
         plan_remove_record(p, 0, 0, 0, identity_of(fresh)).stops_item = false;
         plan_rewrite_record(p, 0, 0, 0, identity_of(x1), fresh);
     },
     dir_bytes(3, {fresh, y, x2}), {1}, {0}},
    {"ARefusedStepPassesOverTheLaterStepsOfItsItem", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) {
         plan_remove_record(p, 0, 0, 0, identity_of(fresh));
         plan_rewrite_record(p, 0, 0, 0, identity_of(x1), fresh);
         plan_rewrite_record(p, 1, 0, 0, identity_of(y), z);
     },
     dir_bytes(3, {x1, z, x2}), {2}, {0}},
    {"TheStepsOfAFailedItemArePassedOver", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) {
         plan_remove_record(p, 0, 0, 0, identity_of(y));
         plan_remove_record(p, 1, 0, 0, identity_of(x1));
     },
     dir_bytes(2, {y, x2}), {1}, {}, false, {0}},
    {"AnInsertionOfANameTheFileHoldsIsRefused", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) { plan_insert_record(p, 0, 0, 0, y).unique_name = true; },
     std::nullopt, {}, {0}},
    {"AnInsertionOfANameTheRunInsertedIsRefused", dir_bytes(1, {z}),
     [](change_plan &p) {
         // The name must be checked against what this run has put in as well as against the file:
         // the second insertion clashes with the first, not with z. The third doesn't ask for a
         // unique name and so goes in.
         plan_insert_record(p, 0, 0, 0, fresh).unique_name = true;
         plan_insert_record(p, 1, 0, 0, fresh).unique_name = true;
         plan_insert_record(p, 2, 0, 0, fresh);  // may double it
     },
     dir_bytes(3, {fresh, fresh, z}), {0, 2}, {1}},
    {"AnInsertionPastTheMostRecordsIsRefused", dir_bytes(dir_most_records, {}),
     [](change_plan &p) { plan_insert_record(p, 0, 0, 0, fresh); },
     std::nullopt, {}, {0}},
    {"ARewriteTakesTheSameNamedRecordMeant", dir_bytes(3, {x1, y, x2}),
     [](change_plan &p) { plan_rewrite_record(p, 0, 0, 0, identity_of(x2), fresh); },
     dir_bytes(3, {x1, y, fresh}), {0}},
    {"SortingByNameDropsTheBytesBehindTheCount", dir_bytes(2, {y, x1}, tail),
     [](change_plan &p) { plan_sort_records(p, 0, 0, 0, 0); },
     dir_bytes(2, {x1, y}), {0}},

    // ---- .EXT files
    {"ARemovalDropsItsEntriesAndWhatCannotBeRead", concat({ext_x, ext_y, ext_x, damaged_entry}),
     [](change_plan &p) { plan_remove_ext(p, 0, 0, 0, "X       .ZIP"); },
     ext_y, {0}},
    {"APutTakesTheOldEntryOutAndAppendsTheNew", concat({ext_x, ext_y}),
     [](change_plan &p) { plan_put_ext(p, 0, 0, 0, "X       .ZIP", "new"); },
     concat({ext_y, ext_entry_bytes("X       .ZIP", "new")}), {0}},
    {"APutIntoAFileCutShortDropsTheCutHeader", concat({ext_x, cut_header}),
     [](change_plan &p) { plan_put_ext(p, 0, 0, 0, "Y       .ZIP", "t"); },
     concat({ext_x, ext_entry_bytes("Y       .ZIP", "t")}), {0}},
    {"PutsOfOneNameLeaveOnlyTheLast", ext_z,
     [](change_plan &p) {
         // The second put must also take out the entry the first one appended in this run, which
         // was not in the file as read.
         plan_put_ext(p, 0, 0, 0, "X       .ZIP", "one");
         plan_put_ext(p, 1, 0, 0, "X       .ZIP", "two");
     },
     concat({ext_z, ext_entry_bytes("X       .ZIP", "two")}), {0, 1}},
    {"ACopyGoesBehindTheLastSoundEntry", concat({ext_z, cut_entry}),
     [](change_plan &p) { plan_copy_ext(p, 0, 0, 0, 1, "Y       .ZIP"); },
     concat({ext_z, ext_y}), {0}},
    {"ACopyByPaddedFormIsWrittenUnderThePaddedName", ext_z,
     [](change_plan &p) { plan_copy_ext(p, 0, 0, 0, 1, "X       .ZIP").by_padded_form = true; },
     concat({ext_z, ext_entry_bytes("X       .ZIP", "unpadded\r\n")}), {0}},
    {"ACopyOfAnEntryTheSourceLacksIsDoneWithNothingAppended", ext_z,
     [](change_plan &p) {
         // A missing source entry is no refusal: both steps count as applied and are listed in
         // not_found too, and the file keeps its bytes.
         plan_copy_ext(p, 0, 0, 0, 1, "X       .ZIP");  // only "x.zip" there, and not by padded form
         plan_copy_ext(p, 1, 0, 0, 1, "Q       .ZIP");
     },
     std::nullopt, {0, 1}, {}, false, {}, {0, 1}},

    // ---- dirs.dat
    {"AnAreaIsInsertedBeforeTheOneChosen", areas_bytes({area_a, area_b}),
     [](change_plan &p) { plan_insert_area(p, 0, 0, 1, area_new); },
     areas_bytes({area_a, area_new, area_b}), {0}, {}, false, {}, {},
     std::vector{area_a, area_new, area_b}},
    {"AnAreaIsRemovedWhereAnotherProgramMovedIt", areas_bytes({area_c, area_a, area_b}),
     [](change_plan &p) { plan_remove_area(p, 0, 0, 1); },
     areas_bytes({area_c, area_a}), {0}, {}, false, {}, {}, std::vector{area_a}},
    {"AnAreaAnotherProgramChangedIsRefused", areas_bytes({area_a, area_b_renamed}),
     [](change_plan &p) { plan_remove_area(p, 0, 0, 1); },
     std::nullopt, {}, {0}, false, {}, {}, std::vector{area_a, area_b}},
    {"AreaStepsInTurnFollowThePlansTable", areas_bytes({area_a, area_b}),
     [](change_plan &p) {
         // The plan's table becomes NEW, A, B after the first step, so index 2 means B. The plan
         // started with two areas and had nothing at index 2, so the row names the record meant
         // itself.
         plan_insert_area(p, 0, 0, 0, area_new);
         plan_remove_area(p, 1, 0, 2).area_record = area_b;  // B, third once NEW is in front
     },
     areas_bytes({area_new, area_a}), {0, 1}, {}, false, {}, {}, std::vector{area_new, area_a}},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of image_case. A
// failing case is then shown by its name instead of a dump of its bytes.
void PrintTo(const image_case &c, std::ostream *os) { *os << c.name; }

struct EachImage : ::testing::TestWithParam<image_case> {};

}  // namespace

TEST_P(EachImage, IsWhatItsStepsMake) {
    const image_case &c = GetParam();
    change_plan plan = two_areas();
    c.steps(plan);
    const plan_image out = build(plan, c.before, c.failed);
    EXPECT_EQ(out.applied, c.applied);
    EXPECT_EQ(out.refused, c.refused);
    EXPECT_EQ(out.rebuild, c.rebuild);
    EXPECT_EQ(out.not_found, c.not_found);
    if (!c.rebuild) {
        // An empty `changed` means the file is to be left alone, so the bytes before stand in for
        // the result, just as they do for an `after` of nothing.
        const bytes &got = out.changed ? out.changed->bytes : c.before;
        EXPECT_EQ(got, c.after.value_or(c.before));
    }
    if (c.table) {
        EXPECT_EQ(areas_bytes(out.table), areas_bytes(*c.table));
    }
}

// GoogleTest builds the test names from these, so a case name must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, EachImage, ::testing::ValuesIn(image_cases),
                         [](const ::testing::TestParamInfo<image_case> &i) { return std::string(i.param.name); });

// Runs of one kind are built in one pass each; the image is the one that
// building step after step on the image before makes.
TEST(PlanImages, OnePassIsTheStepsOneAfterAnother) {
    // From x1, y, x2 the two insertions give z, fresh, x1, y, x2; the two removals leave z, fresh,
    // x2; the rewrite makes that z, fresh, j1; j2 goes in front; fresh, put in by step 0, is taken
    // out again; sorting j2, z, j1 ends with j1, j2, z.
    change_plan plan = two_areas();
    plan_insert_record(plan, 0, 0, 0, fresh);
    plan_insert_record(plan, 1, 0, 0, z);
    plan_remove_record(plan, 2, 0, 0, identity_of(y));
    plan_remove_record(plan, 3, 0, 0, identity_of(x1));
    plan_rewrite_record(plan, 4, 0, 0, identity_of(x2), j1);
    plan_insert_record(plan, 5, 0, 0, j2);
    plan_remove_record(plan, 6, 0, 0, identity_of(fresh));
    plan_sort_records(plan, 7, 0, 0, 0);
    // The second x2 and the tail lie behind the count of 3, so neither way of building may treat
    // them as records.
    const bytes before = dir_bytes(3, {x1, y, x2}, concat({of(x2), tail}));

    const plan_image whole = build(plan, before);
    EXPECT_EQ(whole.applied.size(), plan.steps.size());
    ASSERT_TRUE(whole.changed);

    bytes step_by_step = before;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        // The plan stays whole and the index list picks the one step to make, so `applied` reports
        // i, the step's place in the plan, and not 0.
        const std::size_t one[] = {i};
        const plan_image next =
            build_plan_image(plan, one, dir_image{step_by_step}, plan.areas, {}, [](int) -> const bytes & { return source_ext; });
        // Must stop the test on failure, because the next line reads `changed`, which is empty
        // when no change was made.
        ASSERT_EQ(next.applied, std::vector<std::size_t>{i});
        step_by_step = next.changed->bytes;
    }
    EXPECT_EQ(whole.changed->bytes, step_by_step);
}

TEST(PlanImages, AStepFindsItsPlaceWhenWhatItChangesIsThere) {
    const directory_record areas[] = {area_a, area_b};
    const std::vector<directory_record> table(areas, areas + 2);
    change_plan plan(areas, 2);
    struct place_case {
        const char *name;
        plan_step step;
        bytes image;
        bool found;
    };
    // A copy of the planned step, so setting unique_name here leaves the plan's own step as it
    // was.
    plan_step unique = plan_insert_record(plan, 0, 0, 0, y);
    unique.unique_name = true;
    // The rows keep copies of their steps, so it doesn't matter that they all add to one plan. An
    // insertion before area 1 needs B to be in the image, while index 2 is the end of the two-area
    // table and finds its place even with B gone.
    const place_case cases[] = {
        {"ARemovalOfARecordThere", plan_remove_record(plan, 0, 0, 0, identity_of(x2)), dir_bytes(3, {x1, y, x2}), true},
        {"ARemovalOfARecordChanged", plan_remove_record(plan, 0, 0, 0, identity_of(x2)), dir_bytes(3, {x1, y, x2_edited}), false},
        {"ARemovalOfARecordBehindTheCount", plan_remove_record(plan, 0, 0, 0, identity_of(x2)), dir_bytes(2, {x1, y, x2}), false},
        {"ARewriteOfARecordGone", plan_rewrite_record(plan, 0, 0, 0, identity_of(fresh), y), dir_bytes(3, {x1, y, x2}), false},
        {"AUniqueInsertionOfANameTaken", unique, dir_bytes(3, {x1, y, x2}), false},
        {"AUniqueInsertionOfANameFree", unique, dir_bytes(1, {z}), true},
        {"AnInsertionThatMayDoubleAName", plan_insert_record(plan, 0, 0, 0, y), dir_bytes(3, {x1, y, x2}), true},
        {"AnAreaRemovalOfAnAreaMoved", plan_remove_area(plan, 0, 0, 1), areas_bytes({area_c, area_a, area_b}), true},
        {"AnAreaRemovalOfAnAreaChanged", plan_remove_area(plan, 0, 0, 1), areas_bytes({area_a, area_b_renamed}), false},
        {"AnInsertionBeforeAnAreaGone", plan_insert_area(plan, 0, 0, 1, area_new), areas_bytes({area_a}), false},
        {"AnInsertionAtTheEnd", plan_insert_area(plan, 0, 0, 2, area_new), areas_bytes({area_a}), true},
        {"AnExtPut", plan_put_ext(plan, 0, 0, 0, "Q       .ZIP", "q"), bytes{}, true},
    };
    for (const place_case &c : cases)
        EXPECT_EQ(plan_step_finds_its_place(c.step, dir_image{c.image}, table), c.found) << c.name;
}

// The count stops at 32,767 over a run of insertions: the one that reaches
// it is made, the next refused.
TEST(PlanImages, InsertionsStopAtTheMostRecords) {
    change_plan plan = two_areas();
    plan_insert_record(plan, 0, 0, 0, fresh);
    plan_insert_record(plan, 1, 0, 0, z);
    // The header counts one record less than the most, though just x1 is there. The first
    // insertion brings the count to the limit. The second belongs to another item, so its refusal
    // leaves the first in place.
    const plan_image out = build(plan, dir_bytes(dir_most_records - 1, {x1}));
    EXPECT_EQ(out.applied, std::vector<std::size_t>{0});
    EXPECT_EQ(out.refused, std::vector<std::size_t>{1});
    ASSERT_TRUE(out.changed);
    EXPECT_EQ(out.changed->count(), dir_most_records);
    EXPECT_EQ(out.changed->record(1).bytes, fresh.bytes);
    EXPECT_EQ(out.changed->record(2).bytes, x1.bytes);
}

// Two areas alike: an area step acts at the place the plan saw, not at the
// first area with those bytes.
TEST(PlanImages, AnAreaStepAmongAlikeAreasActsAtItsPlace) {
    const directory_record alike[] = {area_a, area_a};
    change_plan plan(alike, 2);
    // Searching for the bytes of the area at index 1 would stop at index 0 and give NEW, A, A; the
    // expected order is A, NEW, A.
    plan_insert_area(plan, 0, 0, 1, area_new);
    const plan_image out = build(plan, areas_bytes({area_a, area_a}));
    ASSERT_TRUE(out.changed);
    EXPECT_EQ(out.changed->bytes, areas_bytes({area_a, area_new, area_a}));
}
