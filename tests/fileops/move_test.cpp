// Moving tagged files between areas.
#include "app/bbsdata/dir_image.h"
#include "app/fileops/move.h"
#include "app/fileops/tagged_files.h"
#include "tests/fileops/ops_fixture.h"
#include "window/device/headless.h"
#include "platform/path.h"

using namespace fixture;

namespace {

using name_list = std::vector<std::string>;

// Plays scripted keys into move_tagged_files on a headless screen and checks what the move leaves
// on disk. SetUp builds two areas: SRC (area 0) with six records and their downloads, and DST
// (area 1) with three records. A test first changes files or records if it needs to, then queues
// its keys with script, and run carries out the move. The keys must be queued before run, in the
// order in which the lists and boxes ask for them. Results are read back from the .dir files, the
// extended descriptions and the download directories.
struct MoveTest : OperationTest {
    // Element k is record k + 1 in the .dir file, so src[0] is FILE0001.ZIP. SetUp has already
    // written these records, so a test that changes one must write the .dir file again.
    std::vector<file_record> src = numbered(6);
    std::vector<file_record> dst = numbered(3, 101);

    void SetUp() override {
        // The base goes first because it clears the tags; tags left by an earlier test would add
        // files to this one's move.
        OperationTest::SetUp();
        bbs.add_area("SRC");
        bbs.add_area("DST");
        // The count is passed apart from the records, so the two must be kept in step by hand.
        write_file(bbs.dir_file(0), dir_bytes(6, src));
        write_file(bbs.dir_file(1), dir_bytes(3, dst));
        // Only SRC gets downloads. DST's records have none, so a download found in DST's directory
        // came from the move or from the test itself.
        for (const file_record &r : src) put(0, r);
    }
    // Empty content stands for the default text, which carries the name, so a moved file can be
    // recognised by what it holds. An empty file cannot be made this way.
    void put(int area, const file_record &r, const std::string &content = "") const {
        write_text(bbs.download(area) / plain(r), content.empty() ? "data of " + plain(r) : content);
    }
    // Turns the padded name of a record into its name on disk by dropping every blank: "X
    // .ZIP" becomes "X.ZIP".
    static std::string plain(const file_record &r) {
        std::string n(r.filename());
        n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
        return n;
    }
    // Reads the .dir file from disk on each call, so it shows what was really written. Records
    // count from 1, and the names come back in their stored, padded form.
    name_list names(int area) const {
        name_list v;
        dir_image d{read_file(bbs.dir_file(area))};
        for (std::uint32_t k = 1; k <= d.count(); ++k) v.emplace_back(d.record(k).filename());
        return v;
    }
    // Lists remember their positions for the whole run, so every choice
    // starts from Home. Source list: first area; the listing: tags on the given rows (moving
    // down from row 1), Enter; then the target choices.
    void script(const std::vector<int> &tag_rows, const std::vector<std::vector<uint16_t>> &targets) {
        keys({key::home, key::enter});
        // Follows the highlighted row, since tagging with space leaves the highlight where it is.
        // Rows {5, 2} become four downs, space, three ups, space.
        int at = 1;
        for (int r : tag_rows) {
            for (; at < r; ++at) keys({key::down});
            for (; at > r; --at) keys({key::up});
            keys({key::space});
        }
        // Enter ends the tagging. From here each entry of targets answers one question, or gives
        // the key that closes a notice or box.
        keys({key::enter});
        for (const auto &t : targets) keys(t);
    }
    void run() {
        // The table is a copy of the areas as they are now, so a changed area setting must be made
        // before run.
        auto t = table();
        move_tagged_files(bbs.config, t.data(), count());
        // A key left over means that a list or box the test counted on did not come up.
        EXPECT_EQ(headless_keys_left(), 0u);
    }
};

// Home first, so that Down reaches the second area whatever row the list remembered.
const std::vector<uint16_t> to_dst = {key::home, key::down, key::enter};

}  // namespace

TEST_F(MoveTest, TwoTaggedFilesGoToTheFrontOfTheTargetInTaggingOrder) {
    script({5, 2}, {to_dst, {key::enter}});  // the second list remembers DST
    run();
    EXPECT_EQ(names(0), (name_list{"FILE0001.ZIP", "FILE0003.ZIP", "FILE0004.ZIP", "FILE0006.ZIP"}));
    // Each file is put in front of the records already there: FILE0005 goes in first, then
    // FILE0002 before it, so the file tagged last stands first.
    EXPECT_EQ(names(1), (name_list{"FILE0002.ZIP", "FILE0005.ZIP", "FILE0101.ZIP", "FILE0102.ZIP", "FILE0103.ZIP"}));
    dir_image target{read_file(bbs.dir_file(1))};
    EXPECT_EQ(target.record(1).bytes, src[1].bytes) << "the record arrives unchanged";
    EXPECT_EQ(target.record(2).bytes, src[4].bytes);
    dir_image source{read_file(bbs.dir_file(0))};
    // One header and four records of 144 bytes each. A file rewritten in place without being cut
    // would keep its old length of 7 * 144.
    EXPECT_EQ(fs::file_size(bbs.dir_file(0)), 5u * 144) << "the source is as long as its count";
    EXPECT_EQ(source.header().file_count(), 4u);
    EXPECT_TRUE(fs::exists(bbs.download(1) / "FILE0002.ZIP"));
    EXPECT_FALSE(fs::exists(bbs.download(0) / "FILE0002.ZIP"));
    EXPECT_EQ(text_of(read_file(bbs.download(1) / "FILE0005.ZIP")), "data of FILE0005.ZIP");
}

TEST_F(MoveTest, TheExtendedDescriptionGoesAlong) {
    // The flag in the record is what marks it as having an extended description. It is set in
    // memory only, hence the new .dir file on the next line.
    src[2].set_flags(file_record::extended_description_bit);
    write_file(bbs.dir_file(0), dir_bytes(6, src));
    bytes other = ext_entry_bytes("FILE0001.ZIP", "not flagged, stays");
    // The entry to move stands behind another one, so taking it out must leave the bytes before it
    // alone.
    write_file(bbs.ext_file(0), concat({other, ext_entry_bytes("FILE0003.ZIP", "goes along\r\n")}));
    write_file(bbs.ext_file(1), ext_entry_bytes("FILE0101.ZIP", "target's own"));
    script({3}, {to_dst});
    run();
    EXPECT_EQ(read_file(bbs.ext_file(0)), other);
    // The entry is added behind the target's own, although the record itself goes to the front of
    // the .dir file.
    EXPECT_EQ(read_file(bbs.ext_file(1)),
              concat({ext_entry_bytes("FILE0101.ZIP", "target's own"), ext_entry_bytes("FILE0003.ZIP", "goes along\r\n")}));
}

// A record stored unpadded ("one.zip") arrives padded; its entry must be
// written under that same padded name, or the way back loses it.
TEST_F(MoveTest, TheExtendedDescriptionFollowsThePaddedNameThereAndBack) {
    file_record one = make_record("one.zip", "stored unpadded", 7);
    one.set_flags(file_record::extended_description_bit);
    // Replaces the six records of SetUp by this one, so row 1 is the unpadded name.
    write_file(bbs.dir_file(0), dir_bytes(1, {one}));
    write_text(bbs.download(0) / "one.zip", "one");
    write_file(bbs.ext_file(0), ext_entry_bytes("one.zip", "travels\r\n"));
    script({1}, {to_dst});
    run();
    EXPECT_EQ(names(1).front(), "ONE     .ZIP");
    EXPECT_EQ(read_file(bbs.ext_file(1)), ext_entry_bytes("ONE     .ZIP", "travels\r\n"));
    EXPECT_EQ(read_file(bbs.ext_file(0)), bytes{});

    // And back: the source list is DST now, the target SRC.
    keys({key::home, key::down, key::enter, key::space, key::enter, key::home, key::enter});
    // The record came to the front of DST, so it is on row 1 there and one space tags it without
    // moving down.
    run();
    EXPECT_EQ(names(0), name_list{"ONE     .ZIP"});
    EXPECT_EQ(read_file(bbs.ext_file(0)), ext_entry_bytes("ONE     .ZIP", "travels\r\n"));
    EXPECT_EQ(read_file(bbs.ext_file(1)), bytes{});
    EXPECT_FALSE(fs::is_empty(bbs.download(0))) << "the file came back too";
}

TEST_F(MoveTest, ATargetThatHasTheFileGetsTheNoticeAndNothingMoves) {
    // The names differ in case only, so the notice shows that the comparison ignores case.
    write_file(bbs.dir_file(1), dir_bytes(1, {make_record("file0004.zip", "same name, other case")}));
    script({4}, {to_dst, {key::space}});  // the notice takes one key
    run();
    EXPECT_EQ(names(0).size(), 6u);
    const auto notices = windows_titled(" ANY KEY TO CONTINUE ");
    ASSERT_EQ(notices.size(), 1u);
    // Only the beginning of the row is compared; what follows the text does not matter.
    const std::string notice = "               File Already Exists In That Directory  : Skipped ";
    EXPECT_EQ(notices[0].text(1).substr(0, notice.size()), notice);
}

TEST_F(MoveTest, ChoosingTheSourceItselfIsRefused) {
    // The first row of the target list is SRC, where the file already is. The space closes the box
    // that refuses it.
    script({1}, {{key::home, key::enter}, {key::space}});
    run();
    EXPECT_EQ(names(0).size(), 6u);
    EXPECT_TRUE(fs::exists(bbs.download(0) / "FILE0001.ZIP"));
}

TEST_F(MoveTest, TheCopyReplacesALongerUnrecordedFileWhole) {
    // DST has this file on disk but no record of it, so it does not count as already there and the
    // move goes on.
    put(1, src[0], std::string(5000, 'L'));
    script({1}, {to_dst});
    run();
    // "data of FILE0001.ZIP" is 20 bytes. A copy written over the old file without cutting it
    // would still be 5000 bytes long.
    EXPECT_EQ(fs::file_size(bbs.download(1) / "FILE0001.ZIP"), std::string("data of FILE0001.ZIP").size());
}

TEST_F(MoveTest, AMissingSourceFileStillMovesTheRecord) {
    fs::remove(bbs.download(0) / "FILE0002.ZIP");
    // No key is queued for a box: a download that is not there does not stop the move and is not
    // reported.
    script({2}, {to_dst});
    run();
    EXPECT_EQ(names(1).front(), "FILE0002.ZIP");
    EXPECT_EQ(names(0).size(), 5u);
    EXPECT_FALSE(fs::exists(bbs.download(1) / "FILE0002.ZIP"));
}

TEST_F(MoveTest, ASharedDownloadDirectoryKeepsTheFile) {
    bbs.add_area("SHARED", "SRC");  // the same download directory as SRC
    write_file(bbs.dir_file(2), dir_bytes(0, {}));
    // Two downs from Home reach the third area, SHARED.
    script({3}, {{key::home, key::down, key::down, key::enter}});
    run();
    EXPECT_EQ(names(2), (name_list{"FILE0003.ZIP"}));
    EXPECT_EQ(names(0).size(), 5u);
    // Source and target are the same file here. Deleting the source after the copy would lose the
    // only one, and opening it for writing would empty it.
    EXPECT_EQ(read_file(bbs.download(0) / "FILE0003.ZIP").size(), std::string("data of FILE0003.ZIP").size());
}

TEST_F(MoveTest, EscAtTheSecondTargetListMovesOnlyTheFirst) {
    // The answers cover the first two of the three files. Esc ends the questions, but the choice
    // already made is still carried out.
    script({1, 2, 3}, {to_dst, {key::esc}});
    run();
    EXPECT_EQ(names(1).front(), "FILE0001.ZIP");
    EXPECT_EQ(names(0), (name_list{"FILE0002.ZIP", "FILE0003.ZIP", "FILE0004.ZIP", "FILE0005.ZIP", "FILE0006.ZIP"}));
    EXPECT_EQ(windows_titled(" Move FILE0003.ZIP To Which Section? ").size(), 0u);
}

// A target without a .dir file is an empty area: the move creates the file
// with the BBS's header, the record's upload time in it.
TEST_F(MoveTest, ATargetWithoutADirFileGetsOneWithTheRecord) {
    fs::remove(bbs.dir_file(1));
    src[0].set_upload_time(0x40000000);
    write_file(bbs.dir_file(0), dir_bytes(6, src));
    script({1}, {to_dst});
    run();
    const dir_image target{read_file(bbs.dir_file(1))};
    // A header and one record; the header takes as much room as a record.
    EXPECT_EQ(target.bytes.size(), 2 * dir_record_size);
    EXPECT_EQ(target.header().name(), "|MARKER|");
    EXPECT_EQ(target.header().upload_time(), 0x40000000u);
    EXPECT_EQ(target.header().file_count(), 1u);
    EXPECT_EQ(target.record(1).bytes, src[0].bytes);
    EXPECT_TRUE(fs::exists(bbs.download(1) / "FILE0001.ZIP"));
    EXPECT_EQ(names(0), (name_list{"FILE0002.ZIP", "FILE0003.ZIP", "FILE0004.ZIP", "FILE0005.ZIP", "FILE0006.ZIP"}));
    EXPECT_TRUE(message_texts().empty());
}

TEST_F(MoveTest, ATargetWhoseDirIsNoFileKeepsEverythingInTheSource) {
    fs::remove(bbs.dir_file(1));
    // A directory in the place of the .dir file can neither be read nor written as one, so the
    // insertion must fail.
    fs::create_directory(bbs.dir_file(1));
    const bytes before = read_file(bbs.dir_file(0));
    script({1}, {to_dst, {key::space}});
    run();
    EXPECT_EQ(read_file(bbs.dir_file(0)), before);
    EXPECT_TRUE(fs::exists(bbs.download(0) / "FILE0001.ZIP"));
    // No copy may stay behind in the target once its record could not be entered.
    EXPECT_FALSE(fs::exists(bbs.download(1) / "FILE0001.ZIP"));
    ASSERT_EQ(message_texts().size(), 1u);
    // The box names the target's .dir file, which is where the move failed.
    EXPECT_NE(message_texts()[0].find("DST.dir"), std::string::npos);
}

// A target directory that may not be written, or is not there, is what the
// box names (in its DOS form), not the source file; nothing is moved.
TEST_F(MoveTest, ACopyThatCannotBeWrittenMovesNothingAndNamesTheTargetDirectory) {
    const bytes source_before = read_file(bbs.dir_file(0)), target_before = read_file(bbs.dir_file(1));
    auto t = table();
    bbs.open_to_all();
    const std::string target_dir = pf_dos_form(bbs.areas[1].path());
    ASSERT_EQ(target_dir.back(), '\\');
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "the target directory is not there" : "the target directory is read-only");
        // message_texts reads this list, and the check for exactly one box needs it empty at the
        // start of each round.
        deleted_windows::seen.clear();
        if (missing)
            fs::rename(bbs.download(1), bbs.root / "away");
        else
            fs::permissions(bbs.download(1), fs::perms(0555));
        // The result comes back as the exit code: 0 when there was one box, it named the target
        // directory and it did not mention the source file.
        const int code = in_child(
            [&] {
                script({1}, {to_dst, {key::space}});
                move_tagged_files(bbs.config, t.data(), count());
                const auto texts = message_texts();
                return texts.size() == 1 && texts[0].find("Could Not Copy File To: " + target_dir) != std::string::npos &&
                               texts[0].find("The File Was Not Moved") != std::string::npos &&
                               texts[0].find("FILE0001") == std::string::npos
                           ? 0
                           : 1;
            },
            0, true);
        // The directory is put back before the checks, so that a copy left in it would be found,
        // and so that the next round starts from the same state.
        if (missing)
            fs::rename(bbs.root / "away", bbs.download(1));
        else
            fs::permissions(bbs.download(1), fs::perms::all);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(read_file(bbs.dir_file(0)), source_before);
        EXPECT_EQ(read_file(bbs.dir_file(1)), target_before);
        EXPECT_TRUE(fs::exists(bbs.download(0) / "FILE0001.ZIP"));
        EXPECT_FALSE(fs::exists(bbs.download(1) / "FILE0001.ZIP"));
    }
}

TEST_F(MoveTest, ATargetDescriptionFileThatCannotBeWrittenUndoesTheMove) {
    src[0].set_flags(file_record::extended_description_bit);
    write_file(bbs.dir_file(0), dir_bytes(6, src));
    const bytes entry = ext_entry_bytes("FILE0001.ZIP", "must not be lost");
    write_file(bbs.ext_file(0), entry);
    fs::create_directory(bbs.ext_file(1));  // nothing can be written there
    const bytes source_before = read_file(bbs.dir_file(0));
    script({1}, {to_dst, {key::space}});
    run();
    // The source must be as before to the byte: the record is back in its place and its
    // description still has its entry.
    EXPECT_EQ(read_file(bbs.dir_file(0)), source_before);
    EXPECT_EQ(read_file(bbs.ext_file(0)), entry);
    // Just the target's own records, so the moved record is not left in both areas.
    EXPECT_EQ(names(1), (name_list{"FILE0101.ZIP", "FILE0102.ZIP", "FILE0103.ZIP"}));
    EXPECT_FALSE(fs::exists(bbs.download(1) / "FILE0001.ZIP"));
    EXPECT_TRUE(fs::exists(bbs.download(0) / "FILE0001.ZIP"));
}

TEST_F(MoveTest, CollectedNamesArePaddedAndEndedByAnEmptyEntry) {
    src[3].set_filename("lower.c");
    dir_image image{dir_bytes(6, src)};
    // Tags are record numbers, and the names come out in tagging order: record 4 before record 1.
    append_tag(4);
    append_tag(1);
    // Three old entries for two tags, so a collection that only overwrote from the front would
    // leave "STALE" behind.
    tagged_names = {"A", "B", "STALE"};
    collect_tagged_names(image);
    ASSERT_EQ(tagged_names.size(), 2u) << "no entry behind the last";
    // Eight places for the name, the dot and three for the extension, all in upper case.
    EXPECT_EQ(tagged_names[0], "LOWER   .C  ");
    EXPECT_EQ(tagged_names[1], "FILE0001.ZIP");
}

TEST_F(MoveTest, OfTwoSameNamedRecordsTheTaggedOneMoves) {
    const file_record first = make_record("X       .ZIP", "first", 1), y = make_record("Y       .ZIP", "y", 2),
                      second = make_record("X       .ZIP", "second", 3);
    write_file(bbs.dir_file(0), dir_bytes(3, {first, y, second}));
    put(0, first);
    script({3}, {to_dst});
    run();
    // The untagged record of the same name stays first. A search by name would have found record 1
    // and taken the wrong one.
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(2, {first, y}));
    dir_image target{read_file(bbs.dir_file(1))};
    EXPECT_EQ(target.count(), 4u);
    EXPECT_EQ(target.record(1).bytes, second.bytes);
}

TEST_F(MoveTest, ATargetOneShortOfItsMaxFilesTakesOneFileAndTellsIt) {
    bbs.areas[1].set_max_files(4);  // DST holds 3
    script({1, 2, 3}, {to_dst, {key::enter}, {key::space}});  // the second choice meets the box, which takes a key
    run();
    // The first file brings DST from 3 to 4, its limit, so the second choice is refused although
    // it was made in the same run.
    EXPECT_EQ(names(1), (name_list{"FILE0001.ZIP", "FILE0101.ZIP", "FILE0102.ZIP", "FILE0103.ZIP"}));
    EXPECT_EQ(names(0), (name_list{"FILE0002.ZIP", "FILE0003.ZIP", "FILE0004.ZIP", "FILE0005.ZIP", "FILE0006.ZIP"}));
    EXPECT_TRUE(fs::exists(bbs.download(0) / "FILE0002.ZIP"));
    ASSERT_EQ(message_texts().size(), 1u);
    EXPECT_EQ(message_texts()[0], "\n\n\n                        Max Numbers of Files Reached\n\n\n\n\n\n\n");
    EXPECT_EQ(windows_titled(" Move FILE0002.ZIP To Which Section? ").size(), 1u);
    EXPECT_EQ(windows_titled(" Move FILE0003.ZIP To Which Section? ").size(), 0u) << "the rest stay without a question";
}

TEST_F(MoveTest, TheSecondFileForOneTargetSeesTheFirstOneThere) {
    src[3].set_filename("FILE0001.ZIP");  // record 4 has record 1's name
    write_file(bbs.dir_file(0), dir_bytes(6, src));
    // Row 1 goes to DST, row 4 is sent there too and gets the notice, which the space closes, and
    // row 2 follows. The refused file does not end the run.
    script({1, 4, 2}, {to_dst, {key::enter}, {key::space}, {key::enter}});
    run();
    EXPECT_EQ(names(1), (name_list{"FILE0002.ZIP", "FILE0001.ZIP", "FILE0101.ZIP", "FILE0102.ZIP", "FILE0103.ZIP"}));
    // The second FILE0001.ZIP is what was record 4; it keeps its place behind FILE0003.
    EXPECT_EQ(names(0), (name_list{"FILE0003.ZIP", "FILE0001.ZIP", "FILE0005.ZIP", "FILE0006.ZIP"}));
    EXPECT_EQ(windows_titled(" ANY KEY TO CONTINUE ").size(), 1u) << "the notice for the second FILE0001.ZIP";
}

TEST_F(MoveTest, TheFailuresOfAGatheredRunAreToldAfterTheLastAnswerInItsOrder) {
    bbs.add_area("GONE");
    fs::create_directory(bbs.dir_file(2));  // a .dir that is no file: the insertion there fails
    // FILE0001 and FILE0003 go to GONE, FILE0002 to DST. The two spaces come after all three
    // answers because the boxes wait until then.
    script({1, 2, 3}, {{key::home, key::down, key::down, key::enter}, to_dst, {key::home, key::down, key::down, key::enter},
                       {key::space}, {key::space}});
    run();
    EXPECT_EQ(names(1).front(), "FILE0002.ZIP");
    // The failure of the first file does not hold back the second.
    EXPECT_EQ(names(0), (name_list{"FILE0001.ZIP", "FILE0003.ZIP", "FILE0004.ZIP", "FILE0005.ZIP", "FILE0006.ZIP"}));
    // In the order the windows went: the three target lists, then a box for
    // the first answer and one for the third.
    std::vector<std::string> order;
    // Windows are listed in the order they were deleted; other titles, such as the source list,
    // are passed over.
    for (const window_snapshot &w : deleted_windows::seen)
        if (w.tile_title.rfind(" Move ", 0) == 0 || w.tile_title == " Any Key To Continue ") order.push_back(w.tile_title);
    EXPECT_EQ(order, (name_list{" Move FILE0001.ZIP To Which Section? ", " Move FILE0002.ZIP To Which Section? ",
                                " Move FILE0003.ZIP To Which Section? ", " Any Key To Continue ", " Any Key To Continue "}));
    ASSERT_EQ(message_texts().size(), 2u);
    for (const std::string &t : message_texts()) EXPECT_NE(t.find("GONE.dir"), std::string::npos) << t;
}
