// Adding and deleting file areas in dirs.dat.
#include "app/bbsdata/area_table.h"
#include "app/areas/manage_areas.h"
#include "tests/fileops/ops_fixture.h"
#include "window/device/headless.h"

using namespace fixture;

namespace {

using name_list = std::vector<std::string>;

// The raw bytes are joined back to back with nothing between them, which is how dirs.dat lays its
// records out, so the result can be compared with a whole file image.
bytes records_of(const std::vector<directory_record> &v) {
    bytes out;
    for (const directory_record &r : v) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    return out;
}

// The file on disk and the areas held in bbs are separate here: run() changes only dirs.dat, so a
// test that makes a second pass has to bring bbs.areas up to date itself first.
struct AreasTest : OperationTest {
    // Areas are added to those bbs already holds, so a second call in one test needs bbs.areas
    // cleared before it. With n = 0 the file is written empty.
    void make(int n) {
        for (int i = 0; i < n; ++i) bbs.add_area("AREA" + std::to_string(i));
        bbs.write_dirs_dat();
    }
    // Reads the filename field, at byte 41 of each 141-byte record, up to its NUL; the second
    // record's name starts at 141 + 41 = 182. A last piece shorter than 141 bytes is passed over.
    name_list names() const {
        name_list v;
        bytes b = read_file(bbs.dirs_dat());
        for (std::size_t at = 0; at + 141 <= b.size(); at += 141) v.emplace_back(reinterpret_cast<const char *>(&b[at + 41]));
        return v;
    }
    // The keys must be queued before the call. Finding none left afterwards proves that the
    // dialogs took just the path the test meant, with no box missing that should have taken a key.
    void run() {
        auto t = table();
        manage_file_areas(bbs.config, t.data(), count());
        EXPECT_EQ(headless_keys_left(), 0u);
    }
};

// These only pick the menu entry, the first one or the one below it; the keys that choose a row
// have to follow.
const std::vector<uint16_t> add = {key::home, key::enter}, remove_one = {key::home, key::down, key::enter};

}  // namespace

TEST(AreaTable, NewRecordDefaults) {
    directory_record r = new_area_record("C:\\NEW\\");
    directory_record want;  // every other byte 0
    want.set_name("** NEW DIR **");
    want.set_filename("NONAME");
    want.set_path("C:\\NEW\\");
    // Set by offset and not through a setter, so the test pins where the two values lie in the
    // record; dsl() and max_files() must then read the same values back.
    want.bytes[131] = 10;
    want.bytes[135] = 50;
    EXPECT_EQ(r.bytes, want.bytes);
    EXPECT_EQ(r.dsl(), 10);
    EXPECT_EQ(r.max_files(), 50);
}

TEST(AreaTable, InsertAndDeleteTable) {
    std::vector<directory_record> t(3);
    // Each record is one letter repeated ('a', 'b', 'c'), so a record moved to the wrong place or
    // shifted by a byte shows in the comparison.
    for (int i = 0; i < 3; ++i) t[i].bytes.fill(static_cast<unsigned char>('a' + i));
    directory_record fresh = new_area_record("P\\");
    // Three bytes are less than a record. An insertion writes over them (3 * 141 + 3 = 426 bytes
    // become 4 * 141 = 564), while a deletion carries them along (2 * 141 + 3 = 285).
    const bytes whole = records_of(t), tail = {1, 2, 3};
    const bytes with_tail = concat({whole, tail});
    struct row {
        const char *what;
        bytes result, expected;
    } rows[] = {
        {"behind the last", dirs_with_area(whole, t.data(), 3, 3, fresh), records_of({t[0], t[1], t[2], fresh})},
        {"first", dirs_with_area(whole, t.data(), 3, 0, fresh), records_of({fresh, t[0], t[1], t[2]})},
        {"written over a short tail", dirs_with_area(with_tail, t.data(), 3, 1, fresh), records_of({t[0], fresh, t[1], t[2]})},
        {"into an empty file", dirs_with_area({}, t.data(), 0, 0, fresh), records_of({fresh})},
        {"delete the middle", dirs_without_area(whole, t.data(), 3, 1), records_of({t[0], t[2]})},
        {"delete keeps what lay behind the table", dirs_without_area(with_tail, t.data(), 3, 0),
         concat({records_of({t[1], t[2]}), tail})},
        {"delete the only one", dirs_without_area(records_of({t[0]}), t.data(), 1, 0), {}},
    };
    for (const row &r : rows) EXPECT_EQ(r.result, r.expected) << r.what;
    // Records beyond the 64 the table holds survive a write over them.
    const bytes long_file = concat({whole, records_of({t[0], t[0]})});
    // The file has five records but the table counts three. Inserting makes four, which take the
    // first four places, so the fourth old record is overwritten, the fifth stays, and the length
    // is still five records.
    EXPECT_EQ(dirs_with_area(long_file, t.data(), 3, 3, fresh), concat({records_of({t[0], t[1], t[2], fresh}), records_of({t[0]})}));
}

TEST_F(AreasTest, AddBehindTheLastAndBeforeTheFirst) {
    make(3);
    const bytes old = read_file(bbs.dirs_dat());
    const directory_record fresh = new_area_record(bbs.config.default_path());
    keys(add);
    keys({key::end, key::enter});  // the empty fourth row
    run();
    EXPECT_EQ(read_file(bbs.dirs_dat()), concat({old, bytes(fresh.bytes.begin(), fresh.bytes.end())}));
    EXPECT_EQ(fresh.path(), bbs.config.default_path());

    // Without this the second pass would be given three areas while dirs.dat already holds four.
    bbs.areas.insert(bbs.areas.end(), fresh);  // the table as the next pass reads it
    keys(add);
    keys({key::home, key::enter, key::enter});  // the first row, then past the shift box
    run();
    EXPECT_EQ(names(), (name_list{"NONAME", "AREA0", "AREA1", "AREA2", "NONAME"}));
}

TEST_F(AreasTest, TheLimitIsSixtyThreeAreas) {
    // One below the limit, so this addition must still succeed and bring the file to 63.
    make(62);
    keys(add);
    keys({key::home, key::enter, key::enter});  // the first row, then past the shift box
    run();
    EXPECT_EQ(names().size(), 63u);
    // The areas in memory still number 62 after the run. This makes them 63 and rewrites the file
    // from them, so the next pass starts exactly at the limit.
    bbs.add_area("AREA62");
    bbs.write_dirs_dat();
    keys(add);
    keys({key::space});  // the limit message takes a key
    run();
    EXPECT_EQ(names().size(), 63u);
    ASSERT_EQ(message_texts().size(), 1u);
    EXPECT_NE(message_texts()[0].find("                       Max Numbers of Dirs Reached"), std::string::npos);
}

TEST_F(AreasTest, DeletingLeavesTheAreasFilesOnDisk) {
    make(3);
    write_file(bbs.dir_file(1), dir_bytes(0, {}));
    write_text(bbs.ext_file(1), "");
    write_text(bbs.download(1) / "KEEP.ZIP", "k");
    keys(remove_one);
    // The second row of three is not the last, so one more Enter is needed to get past the shift
    // box.
    keys({key::home, key::down, key::enter, key::enter});
    run();
    EXPECT_EQ(names(), (name_list{"AREA0", "AREA2"}));
    EXPECT_TRUE(fs::exists(bbs.dir_file(1)) && fs::exists(bbs.ext_file(1)) && fs::exists(bbs.download(1) / "KEEP.ZIP"));
}

TEST_F(AreasTest, DeletingTheOnlyAreaLeavesAnEmptyFile) {
    make(1);
    keys(remove_one);
    // The only area is also the last one, so no shift box comes up and a single Enter is enough.
    keys({key::enter});
    run();
    // file_size throws for a missing file, so this also proves that dirs.dat is emptied and not
    // removed.
    EXPECT_EQ(fs::file_size(bbs.dirs_dat()), 0u);
}

TEST_F(AreasTest, AnEmptyTableOffersNothingToDelete) {
    make(0);
    // No row keys are queued after the menu choice: with no areas the selection window must not
    // open at all.
    keys(remove_one);
    run();
    EXPECT_EQ(fs::file_size(bbs.dirs_dat()), 0u);
    EXPECT_TRUE(windows_titled(" Select Transfer Section To Delete ").empty());
}

TEST_F(AreasTest, EscLeavesDirsDatUntouched) {
    make(2);
    // The inode is compared because a new file with the same contents would pass a comparison of
    // bytes.
    const ino_t before = inode_of(bbs.dirs_dat());
    // The first pass leaves from the menu itself, the second from the choice of a row after
    // picking add.
    keys({key::esc});
    run();
    keys(add);
    keys({key::esc});
    run();
    EXPECT_EQ(inode_of(bbs.dirs_dat()), before);
}

TEST_F(AreasTest, AReadOnlyDirsDatIsReportedAndKept) {
    make(2);
    const bytes before = read_file(bbs.dirs_dat());
    auto t = table();
    bbs.open_to_all();
    fs::permissions(bbs.dirs_dat(), fs::perms(0444));
    for (const auto &choice : {add, remove_one}) {
        // The child runs as an ordinary user, since root could write the file despite its 0444
        // mode. The messages are judged inside the child, and only the verdict comes back: 0 when
        // exactly one message appeared and it names dirs.dat.
        const int code = in_child(
            [&] {
                keys(choice);
                keys({key::home, key::enter, key::enter, key::space});  // the first row is in the middle
                manage_file_areas(bbs.config, t.data(), count());
                const auto texts = message_texts();
                return texts.size() == 1 && texts[0].find("dirs.dat") != std::string::npos ? 0 : 1;
            },
            0, true);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(read_file(bbs.dirs_dat()), before);
    }
}

// Adding or deleting anywhere but at the end shifts the callers' new-scan
// choices: a box says so in one line first, and Esc there leaves dirs.dat
// as it was. At the end no box is shown.
TEST_F(AreasTest, TheMiddleOfTheTableIsToldAndEscKeepsIt) {
    struct row {
        const char *what;
        // The whole pass, menu choice included. In "add first, go on" two keys pick add, two pick
        // the first row and the last Enter answers the box; rows without a box have no such last
        // key.
        std::vector<uint16_t> keys;
        const char *line;  // the box's line; null: no box
        name_list after;
    } rows[] = {
        {"add first, go on", {key::home, key::enter, key::home, key::enter, key::enter}, insert_shift_line,
         {"NONAME", "AREA0", "AREA1", "AREA2"}},
        {"add in the middle, Esc", {key::home, key::enter, key::home, key::down, key::enter, key::esc},
         insert_shift_line, {"AREA0", "AREA1", "AREA2"}},
        {"add at the end", {key::home, key::enter, key::end, key::enter}, nullptr,
         {"AREA0", "AREA1", "AREA2", "NONAME"}},
        {"delete the middle, go on", {key::home, key::down, key::enter, key::home, key::down, key::enter, key::space},
         delete_shift_line, {"AREA0", "AREA2"}},
        {"delete the first, Esc", {key::home, key::down, key::enter, key::home, key::enter, key::esc}, delete_shift_line,
         {"AREA0", "AREA1", "AREA2"}},
        {"delete the last", {key::home, key::down, key::enter, key::end, key::enter}, nullptr, {"AREA0", "AREA1"}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one fixture. Areas left from the row before would be added to, and
        // windows left in the list would be counted as this row's boxes.
        bbs.areas.clear();
        deleted_windows::seen.clear();
        make(3);
        keys(r.keys);
        run();
        EXPECT_EQ(names(), r.after);
        const auto boxes = windows_titled(shift_title);
        if (!r.line) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        const std::string text = all_text(boxes[0]);
        EXPECT_NE(text.find(r.line), std::string::npos) << text;
        // Keeps the text short enough to stand on one line of the box.
        EXPECT_LE(std::string_view(r.line).size(), 78u);
    }
}
