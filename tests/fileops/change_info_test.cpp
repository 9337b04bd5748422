// Change file information: the queue, the field editor and the extended
// description dialogs.
#include "app/bbsdata/dir_image.h"
#include "app/fileops/change_info.h"
#include "app/journal/journal.h"
#include "app/journal/journal_undo.h"
#include "tests/fileops/ops_fixture.h"
#include "window/device/headless.h"
#include "platform/path.h"

using namespace fixture;

namespace {

struct ChangeInfoTest : OperationTest {
    std::vector<file_record> recs = numbered(3);

    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("AREA");
        recs[1].set_times_downloaded(26);
        // Neither extended-description bit (0x0800, 0x8000) is set, but two other bits are, so a
        // test can tell a changed bit from an overwritten word.
        recs[1].set_flags(0x0101);
        write_file(bbs.dir_file(0), dir_bytes(3, recs));
    }
    // Reads the file afresh on each call. n counts from 1, so record(2) is the counterpart of
    // recs[1].
    file_record record(std::uint32_t n) const { return dir_image{read_file(bbs.dir_file(0))}.record(n); }
    // Area, file 2, then field `field` of the queue; after the edit's own
    // keys, Esc leaves the queue and Esc the listing.
    void open_field(int field) {
        // Fields count from 0 at the top of the queue: 0 is the file name, 1 the description, 2
        // the extended description. The last Home makes the count start at the first field.
        keys({key::home, key::enter, key::down, key::enter, key::home});
        for (int i = 0; i < field; ++i) keys({key::down});
        keys({key::enter});
    }
    void leave() { keys({key::esc, key::esc}); }
    void run() {
        auto t = table();
        change_file_information(bbs.config, t.data(), count());
        // A key left over means that the dialogs took another course than the script assumed, even
        // if the files happen to look right.
        EXPECT_EQ(headless_keys_left(), 0u);
    }
    std::string queue_row(int r) const {
        const auto q = windows_titled(" Change File Information Queue ");
        // With no such window the row is empty, so the caller's comparison fails instead of back()
        // being called on an empty vector.
        std::string row = q.empty() ? "" : q.back().text(r, 2, 40);
        // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // row is erased.
        return row.erase(row.find_last_not_of(' ') + 1);
    }
};

}  // namespace

TEST_F(ChangeInfoTest, TheQueueShowsTheRecord) {
    keys({key::home, key::enter, key::down, key::enter});
    leave();
    run();
    EXPECT_EQ(queue_row(1), "Filename     : FILE0002.ZIP");
    EXPECT_EQ(queue_row(3), "Extended Desc: NO");
    // The count is shown in hexadecimal: the 26 set in SetUp reads 1a.
    EXPECT_EQ(queue_row(6), "Times D/L    : 1a");
    EXPECT_EQ(queue_row(7), "Files Size   : N/A");
}

TEST_F(ChangeInfoTest, ANewDescriptionChangesThatSlotOnly) {
    open_field(1);
    text("Better words\r");
    leave();
    run();
    file_record want = recs[1];
    want.set_description("Better words");
    EXPECT_EQ(record(2).bytes, want.bytes);
    // The comparison of the whole image also covers the header, both neighbours and the file's
    // length.
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(3, {recs[0], want, recs[2]}));
}

TEST_F(ChangeInfoTest, ATypedFileNameIsStoredPaddedAndTheDiskFileFollows) {
    write_text(bbs.download(0) / "FILE0002.ZIP", "x");
    open_field(0);
    text("readme.txt\r");
    leave();
    run();
    // The record holds the name in upper case with the base padded to 8 characters, README plus
    // two blanks; the file on disk gets the name without the padding.
    EXPECT_EQ(record(2).filename(), "README  .TXT");
    EXPECT_FALSE(fs::exists(bbs.download(0) / "FILE0002.ZIP"));
    EXPECT_EQ(read_file(bbs.download(0) / "README.TXT"), bytes{'x'});
}

// A new name: the download file and the .EXT entry follow the record, the
// record's other bytes stay; with no file on disk only the record and its
// entry change. Either bit marks an extended description.
TEST_F(ChangeInfoTest, ARenameTakesTheFileAndTheExtendedDescriptionAlong) {
    struct row {
        const char *what;
        // Each value is SetUp's 0x0101 with one description bit added: 0x0901 has 0x0800, 0x8101
        // has 0x8000.
        std::uint16_t flags;
        const char *disk_name;  // the record's file on disk; null: none
    } rows[] = {
        {"flag 0x0800", 0x0901, "FILE0002.ZIP"},
        {"flag 0x8000", 0x8101, "FILE0002.ZIP"},
        {"the file in lower case", 0x0901, "file0002.zip"},
        {"no file on disk", 0x0901, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // The row before left README.TXT here, and a file that already has the new name would make
        // the rename be refused.
        for (const auto &e : fs::directory_iterator(bbs.download(0))) fs::remove(e.path());
        file_record two = recs[1];
        two.set_flags(r.flags);
        write_file(bbs.dir_file(0), dir_bytes(3, {recs[0], two, recs[2]}));
        const bytes one = ext_entry_bytes("FILE0001.ZIP", "first");
        // A stale entry of the new name gives way to the record's own.
        write_file(bbs.ext_file(0), concat({ext_entry_bytes("README  .TXT", "stale"), one,
                                            ext_entry_bytes("FILE0002.ZIP", "second\r\n")}));
        if (r.disk_name) write_text(bbs.download(0) / r.disk_name, "content of two");
        open_field(0);
        text("readme.txt\r");
        leave();
        run();
        // Built from the record as written for this row, so that its flags too are expected to
        // survive the rename.
        file_record want = two;
        want.set_filename("README  .TXT");
        EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(3, {recs[0], want, recs[2]}));
        // The other file's entry now comes first and the renamed one last; the stale entry and the
        // one under the old name are both gone.
        EXPECT_EQ(read_file(bbs.ext_file(0)), concat({one, ext_entry_bytes("README  .TXT", "second\r\n")}));
        // Listing the directory, rather than asking for one name, also shows an old file left
        // behind in either case.
        std::vector<std::string> on_disk;
        for (const auto &e : fs::directory_iterator(bbs.download(0))) on_disk.push_back(e.path().filename().string());
        if (r.disk_name) {
            EXPECT_EQ(on_disk, std::vector<std::string>{"README.TXT"});
            const std::string content = "content of two";
            EXPECT_EQ(read_file(bbs.download(0) / "README.TXT"), bytes(content.begin(), content.end()));
        } else {
            EXPECT_TRUE(on_disk.empty()) << "a file was made for a record without one";
        }
        EXPECT_TRUE(message_texts().empty());
    }
}

// Another file of the new name, on disk or recorded: the box says so, and
// neither the files nor the records change.
TEST_F(ChangeInfoTest, ARenameOntoAnotherFilesNameChangesNothing) {
    struct row {
        const char *what;
        const char *typed;
    } rows[] = {
        {"a file on disk", "other.zip\r"},
        {"a file on disk in another case", "OTHER2.ZIP\r"},
        {"a record of the area", "file0003.zip\r"},
    };
    file_record two = recs[1];
    two.set_flags(0x0901);
    // The images are made once, outside the loop: a refused rename changes nothing, so each row
    // starts from the same state.
    const bytes dir = dir_bytes(3, {recs[0], two, recs[2]});
    const bytes ext = ext_entry_bytes("FILE0002.ZIP", "second\r\n");
    write_file(bbs.dir_file(0), dir);
    write_file(bbs.ext_file(0), ext);
    write_text(bbs.download(0) / "FILE0002.ZIP", "two");
    write_text(bbs.download(0) / "OTHER.ZIP", "other");
    write_text(bbs.download(0) / "other2.zip", "other two");
    // A file replaced by a new one under the same name gets another inode, which shows a rewrite
    // even when the bytes are equal. The byte comparisons below cover changes made in place.
    const ino_t dir_inode = inode_of(bbs.dir_file(0)), ext_inode = inode_of(bbs.ext_file(0));
    // message_texts still holds the boxes of earlier rows, so the expected number grows by one per
    // row: 1, 2, 3.
    std::size_t boxes = 0;
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        open_field(0);
        text(r.typed);
        keys({key::space});  // the box
        leave();
        run();
        const auto texts = message_texts();
        ASSERT_EQ(texts.size(), ++boxes);
        EXPECT_NE(texts.back().find("File Already Exists In That Directory"), std::string::npos) << texts.back();
        EXPECT_EQ(inode_of(bbs.dir_file(0)), dir_inode) << "the .dir file was written";
        EXPECT_EQ(inode_of(bbs.ext_file(0)), ext_inode) << "the .EXT file was written";
        EXPECT_EQ(read_file(bbs.dir_file(0)), dir);
        EXPECT_EQ(read_file(bbs.ext_file(0)), ext);
        EXPECT_EQ(read_file(bbs.download(0) / "FILE0002.ZIP"), (bytes{'t', 'w', 'o'}));
        EXPECT_EQ(read_file(bbs.download(0) / "OTHER.ZIP"), (bytes{'o', 't', 'h', 'e', 'r'}));
        // Still the three files written above, so no row added one, not even the row whose name
        // belongs to a record without a file on disk.
        EXPECT_EQ(std::distance(fs::directory_iterator(bbs.download(0)), fs::directory_iterator()), 3);
    }
}

TEST_F(ChangeInfoTest, EscInTheEditorLeavesTheFileUnwritten) {
    const ino_t before = inode_of(bbs.dir_file(0));
    open_field(1);
    // The \x1b is the Esc that closes the editor; the two from leave() are still needed for the
    // queue and the listing.
    text("typed, then\x1b");
    leave();
    run();
    EXPECT_EQ(inode_of(bbs.dir_file(0)), before);
    EXPECT_EQ(record(2).bytes, recs[1].bytes);
}

TEST_F(ChangeInfoTest, ThreeLinesAreSavedWithTheirLineEnds) {
    write_file(bbs.ext_file(0), ext_entry_bytes("FILE0001.ZIP", "another file's"));
    open_field(2);
    // The first three returns each end a line; the fourth, on an empty line, ends the input and
    // brings up the choice to save.
    text("line one\rline two\rline three\r\r");
    keys({key::home, key::enter});  // Save
    leave();
    run();
    // Each line is stored with CR LF, 10 + 10 + 12 = 32 bytes of text, and the new entry goes
    // behind the one already there.
    EXPECT_EQ(read_file(bbs.ext_file(0)), concat({ext_entry_bytes("FILE0001.ZIP", "another file's"),
                                                   ext_entry_bytes("FILE0002.ZIP", "line one\r\nline two\r\nline three\r\n")}));
    EXPECT_EQ(record(2).flags(), 0x0901) << "the BBS's bit is set, the word's other bits kept";
    const auto preview = windows_titled(" New Extended Description ");
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0].text(2, 1, 8), "line two");
}

TEST_F(ChangeInfoTest, AnEmptyTextSavedIsAnEntryOfLengthZero) {
    open_field(2);
    text("\r");
    keys({key::home, key::enter});
    leave();
    run();
    // The entry is just its 15 bytes of name and length, with both length bytes 0. The record is
    // flagged all the same, since an empty description still counts as one.
    EXPECT_EQ(read_file(bbs.ext_file(0)), ext_entry_bytes("FILE0002.ZIP", ""));
    EXPECT_EQ(record(2).flags(), 0x0901);
}

// The area has no .EXT file: looking for the record's entry creates none.
TEST_F(ChangeInfoTest, AnUnsavedDescriptionChangesNothing) {
    struct row {
        const char *what;
        std::vector<uint16_t> choice;
    } rows[] = {
        {"Don't Save", {key::home, key::down, key::enter}},
        {"Esc at the choice", {key::esc}},
    };
    for (const row &r : rows) {
        // Nothing is reset between the rows: an unsaved text must leave the area as it was, so the
        // second row finds the same state as the first.
        open_field(2);
        text("some text\r\r");
        keys(r.choice);
        leave();
        run();
        EXPECT_FALSE(fs::exists(bbs.ext_file(0))) << r.what << ": the lookup left a file behind";
        EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(3, recs)) << r.what;
    }
}

// Saved in a recorded operation and taken back: the .EXT file the save
// created goes again, and the record's flag with it.
TEST_F(ChangeInfoTest, UndoingASavedDescriptionLeavesNoExtWhereThereWasNone) {
    open_field(2);
    text("words\r\r");
    keys({key::home, key::enter});  // Save
    leave();
    {
        // The block destroys the journal_operation before journal_undo is called below.
        journal_operation recorded("Change File Information", bbs.config);
        run();
    }
    // Asserted first, because without a completed save the checks after the undo would pass with
    // nothing undone.
    ASSERT_EQ(read_file(bbs.ext_file(0)), ext_entry_bytes("FILE0002.ZIP", "words\r\n"));
    ASSERT_EQ(record(2).flags(), 0x0901);
    const undo_outcome u = journal_undo(bbs.config, 0, false);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_FALSE(fs::exists(bbs.ext_file(0)));
    EXPECT_EQ(read_file(bbs.dir_file(0)), dir_bytes(3, recs));
}

TEST_F(ChangeInfoTest, AnExistingThirdEntryIsShownAndDeleted) {
    recs[1].set_flags(0x8901);  // both bits, as a file an earlier version flagged may carry
    write_file(bbs.dir_file(0), dir_bytes(3, recs));
    const bytes a = ext_entry_bytes("FILE0001.ZIP", "a"), c = ext_entry_bytes("FILE0003.ZIP", "c");
    // The record's entry is the last of three, so the lookup has to step over two others to find
    // it, and the deletion must leave those two in their order.
    write_file(bbs.ext_file(0), concat({a, c, ext_entry_bytes("FILE0002.ZIP", "current text\r\nsecond row\r\n")}));
    open_field(2);
    keys({key::home, key::enter});  // Delete
    leave();
    run();
    const auto shown = windows_titled(" Current Extended Description ");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text(1, 1, 12), "current text");
    EXPECT_EQ(shown[0].text(2, 1, 10), "second row");
    EXPECT_EQ(read_file(bbs.ext_file(0)), concat({a, c}));
    // 0x8901 without 0x8000 and 0x0800 leaves 0x0101.
    EXPECT_EQ(record(2).flags(), 0x0101) << "both bits cleared, the word's other bits kept";
}

TEST_F(ChangeInfoTest, ReplaceTakesTheOldEntriesOutAndAppendsTheNew) {
    const bytes c = ext_entry_bytes("FILE0003.ZIP", "c");
    // Two entries carry the same name, one on each side of another file's; replacing must remove
    // both. The record's flags are still 0x0101, so the old text is offered although neither
    // description bit is set.
    write_file(bbs.ext_file(0), concat({ext_entry_bytes("FILE0002.ZIP", "old"), c, ext_entry_bytes("FILE0002.ZIP", "older")}));
    open_field(2);
    keys({key::home, key::down, key::enter});  // Replace
    text("new\r\r");
    keys({key::home, key::enter});  // Save
    leave();
    run();
    EXPECT_EQ(read_file(bbs.ext_file(0)), concat({c, ext_entry_bytes("FILE0002.ZIP", "new\r\n")}));
    EXPECT_EQ(record(2).flags(), 0x0901);
}

TEST_F(ChangeInfoTest, ADescriptionFileThatCannotBeWrittenIsReportedAndLeavesTheFlag) {
    const bytes entry = ext_entry_bytes("FILE0001.ZIP", "a");
    write_file(bbs.ext_file(0), entry);
    auto t = table();
    bbs.open_to_all();
    struct row {
        const char *what;
        bool read_only;     // the file may not be opened for writing
        // The present entry takes 15 + 1 = 16 bytes and fits in 20; with the new one, 15 + 3 for
        // "x" and its line end, the file would need 34.
        rlim_t size_limit;  // the new content is too big for the disk
        std::vector<uint16_t> script;
    } rows[] = {
        {"read-only file", true, 0, {key::space}},
        {"full disk", false, 20, {}},
    };
    for (const row &r : rows) {
        fs::permissions(bbs.ext_file(0), r.read_only ? fs::perms(0444) : fs::perms(0666));
        // The piece runs in a child so that the limit and the dropped privileges end with it. Root
        // may write a file despite mode 0444, so the read-only row has to run without root's
        // rights.
        const int code = in_child(
            [&] {
                open_field(2);
                if (!r.read_only) {
                    text("x\r\r");
                    keys({key::home, key::enter, key::space});  // Save; the failure box takes a key
                } else {
                    // Here the box appears as soon as the field is opened, before any text is
                    // asked for, so one key to close it is the whole script.
                    keys(r.script);
                }
                leave();
                // Called directly rather than through run(), whose EXPECT would record a failure
                // only in the child; the exit code carries the result to the parent.
                change_file_information(bbs.config, t.data(), count());
                const auto texts = message_texts();
                // Each child starts without boxes from the other row, so exactly one is expected.
                // The size is tested before texts[0] is read.
                return headless_keys_left() == 0 && texts.size() == 1 &&
                               texts[0].find("Could Not Write File: " + pf_dos_form(std::string(bbs.config.datadir()) + "AREA.ext")) !=
                                   std::string::npos
                           ? 0
                           : 1;
            },
            r.size_limit, r.read_only);
        EXPECT_EQ(code, 0) << r.what;
        EXPECT_EQ(record(2).flags(), recs[1].flags()) << r.what;
        // The old entry must survive whole: a failed write may neither shorten the file nor leave
        // part of the new text in it.
        EXPECT_EQ(read_file(bbs.ext_file(0)), entry) << r.what;
    }
}
