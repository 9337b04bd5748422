// Deleting tagged files from an area.
#include "app/bbsdata/dir_image.h"
#include "app/fileops/delete.h"
#include "tests/fileops/ops_fixture.h"
#include "window/device/headless.h"
#include "platform/path.h"

using namespace fixture;

namespace {

using name_list = std::vector<std::string>;
// Home comes first so that the choice does not hang on where the marker starts. Enter on the first
// line removes the record and the file; Down and then Enter takes the second line, which removes
// the record alone.
const std::vector<uint16_t> with_file = {key::home, key::enter}, record_only = {key::home, key::down, key::enter};

struct DeleteTest : OperationTest {
    std::vector<file_record> recs = numbered(5);

    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("AREA");
        write_file(bbs.dir_file(0), dir_bytes(5, recs));
        for (int i = 1; i <= 5; ++i) write_text(bbs.download(0) / ("FILE000" + std::to_string(i) + ".ZIP"), "x");
    }
    // Reads the .dir file anew on each call, so it tells what the delete wrote and not what recs
    // holds. Record numbers start at 1, and only counted records are listed.
    name_list names() const {
        name_list v;
        dir_image d{read_file(bbs.dir_file(0))};
        for (std::uint32_t k = 1; k <= d.count(); ++k) v.emplace_back(d.record(k).filename());
        return v;
    }
    bool on_disk(int i) const { return fs::exists(bbs.download(0) / ("FILE000" + std::to_string(i) + ".ZIP")); }
    // Builds the keys for one delete: the area, the tags, Enter, then one key list for each box
    // that follows. The marker only moves down, so tag_rows must rise. For {2, 4} it goes Down
    // once, Space, Down twice, Space, because Space leaves the marker on its row.
    void script(const std::vector<int> &tag_rows, const std::vector<std::vector<uint16_t>> &choices) {
        keys({key::home, key::enter});
        int at = 1;
        for (int r : tag_rows) {
            for (; at < r; ++at) keys({key::down});
            keys({key::space});
        }
        keys({key::enter});
        for (const auto &c : choices) keys(c);
    }
    void run() {
        auto t = table();
        delete_tagged_files(bbs.config, t.data(), count());
        // A key left over means that a box the script counted on did not come.
        EXPECT_EQ(headless_keys_left(), 0u);
    }
};

}  // namespace

// The file is as long as its count says: records left behind it would come
// back on the BBS, whose newer code counts records by the file's length.
TEST_F(DeleteTest, RecordsOnlyGoTheFilesStayAndTheFileShortens) {
    script({2, 4}, {record_only, record_only});
    run();
    EXPECT_EQ(names(), (name_list{"FILE0001.ZIP", "FILE0003.ZIP", "FILE0005.ZIP"}));
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(3, {recs[0], recs[2], recs[4]}));
    // One slot of 144 bytes for the header and three for the records left: 576 bytes.
    EXPECT_EQ(fs::file_size(bbs.dir_file(0)), 4u * 144);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(on_disk(i)) << i;
}

TEST_F(DeleteTest, TheLastRecordWithItsFile) {
    script({5}, {with_file});
    run();
    EXPECT_FALSE(on_disk(5));
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(4, {recs[0], recs[1], recs[2], recs[3]})) << "nothing shifts";
    const auto boxes = windows_titled("File: FILE0005.ZIP");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(all_text(boxes[0]).substr(1),  // column 1 holds the marker
              "Remove From BBS Database and Delete File From Disk\n Only Remove From BBS Database\n");
}

TEST_F(DeleteTest, OnlyAFlaggedRecordTakesItsExtendedDescription) {
    recs[0].set_flags(file_record::extended_description_bit);
    // 0x77FF is 0xFFFF without 0x8000 and 0x0800. The .EXT file does hold an entry for this
    // record, so only the missing flags keep the delete from removing it.
    recs[1].set_flags(0x77FF);  // every bit but the two of an extended description
    write_file(bbs.dir_file(0), dir_bytes(5, recs));
    const bytes e1 = ext_entry_bytes("FILE0001.ZIP", "one"), e2 = ext_entry_bytes("FILE0002.ZIP", "two, unflagged");
    write_file(bbs.ext_file(0), concat({e1, e2}));
    script({1, 2}, {record_only, record_only});
    run();
    EXPECT_EQ(read_file(bbs.ext_file(0)), e2);
}

TEST_F(DeleteTest, EscInTheSecondOfThreeChoiceBoxes) {
    // Box one removes record 1 and its file, Esc in box two leaves record 2, and record 3 stays as
    // well. What was done before the Esc is not undone.
    script({1, 2, 3}, {with_file, {key::esc}});
    run();
    EXPECT_EQ(names(), (name_list{"FILE0002.ZIP", "FILE0003.ZIP", "FILE0004.ZIP", "FILE0005.ZIP"}));
    EXPECT_FALSE(on_disk(1));
    EXPECT_TRUE(on_disk(2));
}

TEST_F(DeleteTest, AFileAlreadyGoneFromDiskIsNoFailure) {
    // The choice still asks for the file to be deleted; with nothing there to delete, the record
    // goes and no box reports it.
    fs::remove(bbs.download(0) / "FILE0003.ZIP");
    script({3}, {with_file});
    run();
    EXPECT_EQ(names().size(), 4u);
    EXPECT_TRUE(message_texts().empty());
}

TEST_F(DeleteTest, AFileThatCannotBeDeletedIsNamedAndItsRecordStillGoes) {
    auto t = table();
    bbs.open_to_all();
    // Unlinking a file needs write permission on its directory, so mode 0555 here blocks the
    // delete without changing the file itself.
    fs::permissions(bbs.download(0), fs::perms(0555));
    const std::string file = std::string(bbs.areas[0].path()) + "FILE0002.ZIP";
    const int code = in_child(
        [&] {
            script({2}, {with_file, {key::space}});
            delete_tagged_files(bbs.config, t.data(), count());
            const auto texts = message_texts();
            return texts.size() == 1 && texts[0].find("Could Not Delete File: " + pf_dos_form(file)) != std::string::npos ? 0 : 1;
        },
        0, true);
    // The mode is put back before the checks, so that the directory can be emptied when the test
    // is over.
    fs::permissions(bbs.download(0), fs::perms::all);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(on_disk(2));
    EXPECT_EQ(names(), (name_list{"FILE0001.ZIP", "FILE0003.ZIP", "FILE0004.ZIP", "FILE0005.ZIP"}));
}

TEST_F(DeleteTest, AReadOnlyDirFileIsReportedAndKept) {
    auto t = table();
    const bytes before = read_file(bbs.dir_file(0));
    bbs.open_to_all();
    fs::permissions(bbs.dir_file(0), fs::perms(0444));
    const int code = in_child(
        [&] {
            // No choice is scripted here, only the key for the message box.
            script({1}, {{key::space}});
            delete_tagged_files(bbs.config, t.data(), count());
            return message_texts().size() == 1 ? 0 : 1;
        },
        0, true);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(bbs.dir_file(0)), before);
    EXPECT_TRUE(on_disk(1));
}

// Two records of the same name (a rename can make them): the tag stands for
// the record on the tagged row, not for the first of its name.
TEST_F(DeleteTest, OfTwoSameNamedRecordsTheTaggedOneGoes) {
    // The descriptions differ, so comparing bytes shows which of the two records was taken out.
    const file_record first = make_record("X       .ZIP", "first", 1), y = make_record("Y       .ZIP", "y", 2),
                      second = make_record("X       .ZIP", "second", 3);
    write_file(bbs.dir_file(0), dir_bytes(3, {first, y, second}));
    script({3}, {record_only});
    run();
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(2, {first, y}));
}

// The record goes first: when the data directory takes no new file (the
// .dir file cannot be replaced), the delete leaves the record, its extended
// description and its download file as they were.
TEST_F(DeleteTest, WhenTheRecordCannotGoNothingElseIsTouched) {
    // The flag and the .EXT entry give the delete all three things to remove, so the test can see
    // a later step that ran although the first one failed.
    recs[1].set_flags(file_record::extended_description_bit);
    write_file(bbs.dir_file(0), dir_bytes(5, recs));
    const bytes ext = ext_entry_bytes("FILE0002.ZIP", "two");
    write_file(bbs.ext_file(0), ext);
    const bytes dir_before = read_file(bbs.dir_file(0));
    auto t = table();
    bbs.open_to_all();
    fs::permissions(bbs.root / "data", fs::perms(0555));
    const int code = in_child(
        [&] {
            script({2}, {with_file, {key::space}});
            delete_tagged_files(bbs.config, t.data(), count());
            return message_texts().empty() ? 1 : 0;
        },
        0, true);
    fs::permissions(bbs.root / "data", fs::perms::all);
    EXPECT_EQ(code, 0) << "the failure was not told";
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_before);
    EXPECT_EQ(read_file(bbs.ext_file(0)), ext);
    EXPECT_TRUE(on_disk(2)) << "the download file of a record still listed was deleted";
}
