// Finding, appending, deleting and moving extended descriptions on disk.
#include "app/bbsdata/ext_desc.h"
#include "platform/write_gate.h"
#include "tests/fileops/bbs_fixture.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace fixture;

namespace {
// Names are 12 characters, padded with spaces to eight before the dot and three after it.
const std::string A = "ALPHA   .ZIP", B = "BRAVO   .ZIP", C = "CHARLIE .TXT";

struct ExtDesc : ::testing::Test {
    temp_bbs bbs;
    // The order matters: SRC becomes area 0 and DST area 1, the indices that src(), dst() and the
    // ext_move calls rely on.
    void SetUp() override {
        bbs.add_area("SRC");
        bbs.add_area("DST");
    }
    fs::path src() const { return bbs.ext_file(0); }
    fs::path dst() const { return bbs.ext_file(1); }
};
}  // namespace

TEST_F(ExtDesc, FindTakesTheFirstSoundEntryOfTheName) {
    // The damaged entry comes before both sound ones of the same name, so a search that accepted
    // it would return the x's. Its 20,000 bytes are all present, which lets the walk step over
    // them to the next entry.
    bytes damaged = ext_entry_bytes(B, std::string(20000, 'x'));  // too long: damaged
    write_file(src(), concat({ext_entry_bytes(A, "about a"), damaged, ext_entry_bytes(B, "first b\r\n"),
                              ext_entry_bytes(B, "second b"), ext_entry_bytes(C, "")}));
    EXPECT_EQ(ext_find(bbs.config, B, bbs.areas[0]), std::optional<std::string>("first b\r\n"));
    // An entry with empty text is found as an empty string; nullopt is kept for a name that is not
    // there.
    EXPECT_EQ(ext_find(bbs.config, C, bbs.areas[0]), std::optional<std::string>(""));
    EXPECT_EQ(ext_find(bbs.config, "DELTA   .   ", bbs.areas[0]), std::nullopt);
}

// Even a lookup creates the missing file, so ext_find is not free of side effects on disk.
// Deleting from an area without a file succeeds as well.
TEST_F(ExtDesc, EveryOperationLeavesAnEmptyFileWhereThereWasNone) {
    EXPECT_EQ(ext_find(bbs.config, A, bbs.areas[0]), std::nullopt);
    ASSERT_TRUE(fs::exists(src()));
    EXPECT_EQ(fs::file_size(src()), 0u);
    EXPECT_TRUE(ext_delete(bbs.config, A, bbs.areas[1]).ok());
    ASSERT_TRUE(fs::exists(dst()));
    EXPECT_EQ(fs::file_size(dst()), 0u);
}

TEST_F(ExtDesc, AppendCreatesOneEntryThenAddsBehindTheLast) {
    ASSERT_TRUE(ext_append(bbs.config, A, "line\r\n", 6, bbs.areas[0]).ok());
    EXPECT_EQ(read_file(src()), ext_entry_bytes(A, "line\r\n"));
    // Length 0 still writes an entry, a header without text, so the name can be found afterwards.
    ASSERT_TRUE(ext_append(bbs.config, B, "", 0, bbs.areas[0]).ok());
    EXPECT_EQ(read_file(src()), concat({ext_entry_bytes(A, "line\r\n"), ext_entry_bytes(B, "")}));
}

TEST_F(ExtDesc, AppendBehindAnUnreadableEndStaysFindable) {
    bytes ea = ext_entry_bytes(A, "kept");
    // Seven bytes are fewer than the 15 of an entry header, so they cannot be an entry. The append
    // has to replace them: a new entry placed behind them would be read from the wrong offset and
    // never found.
    write_file(src(), concat({ea, bytes(7, 'J')}));
    ASSERT_TRUE(ext_append(bbs.config, B, "new", 3, bbs.areas[0]).ok());
    EXPECT_EQ(read_file(src()), concat({ea, ext_entry_bytes(B, "new")}));
    EXPECT_EQ(ext_find(bbs.config, B, bbs.areas[0]), std::optional<std::string>("new"));
}

TEST_F(ExtDesc, DeleteCompactsAndLeavesAnUnchangedFileUnwritten) {
    bytes ea = ext_entry_bytes(A, "aaaa"), eb = ext_entry_bytes(B, "bbbbbbbb"), ec = ext_entry_bytes(C, "cc");
    write_file(src(), concat({ea, eb, ec}));
    // Contents alone could not show a needless rewrite, since the same bytes would be written
    // back; the inode can.
    ino_t before = inode_of(src());
    ASSERT_TRUE(ext_delete(bbs.config, "DELTA   .   ", bbs.areas[0]).ok());
    EXPECT_EQ(inode_of(src()), before) << "a file without the name is not rewritten";
    ASSERT_TRUE(ext_delete(bbs.config, B, bbs.areas[0]).ok());
    EXPECT_EQ(read_file(src()), concat({ea, ec}));
}

TEST_F(ExtDesc, ReplaceDropsEveryOldEntryAndAppendsTheNewOne) {
    bytes ea = ext_entry_bytes(A, "a"), eb = ext_entry_bytes(B, "old b"), ec = ext_entry_bytes(C, "c");
    // B stands both before and after A, so dropping only the first match would leave an old text
    // in the result. The new entry goes to the end, not into the old place.
    write_file(src(), concat({eb, ea, eb, ec}));
    ASSERT_TRUE(ext_replace(bbs.config, B, "new b\r\n", 7, bbs.areas[0]).ok());
    EXPECT_EQ(read_file(src()), concat({ea, ec, ext_entry_bytes(B, "new b\r\n")}));
}

TEST_F(ExtDesc, MoveCarriesTheFirstEntryToTheEndOfTheTarget) {
    bytes ea = ext_entry_bytes(A, "other file"), eb = ext_entry_bytes(B, "moved text\r\n");
    bytes old_target = ext_entry_bytes(C, "already here");
    write_file(src(), concat({ea, eb}));
    write_file(dst(), old_target);
    // Starts as the opposite of what is expected, here and in the tests below, so the value
    // checked must have been stored by ext_move.
    bool copied = false;
    ASSERT_TRUE(ext_move(bbs.config, B, bbs.areas.data(), 0, 1, &copied).ok());
    EXPECT_TRUE(copied);
    EXPECT_EQ(read_file(src()), ea);
    EXPECT_EQ(read_file(dst()), concat({old_target, eb}));
}

TEST_F(ExtDesc, MoveOfAnAbsentNameChangesNeitherFile) {
    bytes ea = ext_entry_bytes(A, "a"), ec = ext_entry_bytes(C, "c");
    write_file(src(), ea);
    write_file(dst(), ec);
    bool copied = true;
    // A name that is not there is no error: the status is ok, and only `copied` tells that nothing
    // moved.
    ASSERT_TRUE(ext_move(bbs.config, B, bbs.areas.data(), 0, 1, &copied).ok());
    EXPECT_FALSE(copied);
    EXPECT_EQ(read_file(src()), ea);
    EXPECT_EQ(read_file(dst()), ec);
}

// The entry may leave the source only once the target holds it. Were the source compacted first,
// this failure would lose the text from both files.
TEST_F(ExtDesc, MoveThatCannotWriteTheTargetKeepsTheSourceEntry) {
    bytes eb = ext_entry_bytes(B, "precious");
    write_file(src(), eb);
    fs::create_directory(dst());  // no file can be opened in its place
    bool copied = true;
    write_status s = ext_move(bbs.config, B, bbs.areas.data(), 0, 1, &copied);
    EXPECT_EQ(s.code, write_status::failed);
    EXPECT_EQ(s.file, std::string(bbs.config.datadir()) + "DST.EXT");
    EXPECT_FALSE(copied);
    EXPECT_EQ(read_file(src()), eb);
}

TEST_F(ExtDesc, MoveFromASourceThatCannotBeReadKeepsItsEntry) {
    bytes eb = ext_entry_bytes(B, "precious"), ec = ext_entry_bytes(C, "c");
    write_file(src(), eb);
    write_file(dst(), ec);
    // With a single fault, a move that took the failed opening for an absent name would carry on
    // and report success; the test demands a failure that names the source.
    pf_gate_fail_at(1, EIO, pf_fault_repeat::once);  // the source's opening; the rest would succeed
    bool copied = true;
    write_status s = ext_move(bbs.config, B, bbs.areas.data(), 0, 1, &copied);
    // Cleared before the files are read back, so that no armed fault reaches the checks or a later
    // test.
    pf_gate_reset();
    EXPECT_EQ(s.code, write_status::failed);
    EXPECT_EQ(s.file, std::string(bbs.config.datadir()) + "SRC.EXT");
    EXPECT_FALSE(copied);
    EXPECT_EQ(read_file(src()), eb);
    EXPECT_EQ(read_file(dst()), ec);
}

TEST_F(ExtDesc, FailedWritesKeepTheOldFileAndNameIt) {
    // The old file alone is 3000 + 15 + 1 + 15 = 3031 bytes, well over the limit of 1024 set
    // below, so writing the full new content cannot succeed.
    bytes old = concat({ext_entry_bytes(A, std::string(3000, 'a')), ext_entry_bytes(B, "b")});
    write_file(src(), old);
    // A file-size limit below the new content: the write fails as on a full disk.
    int code = in_child(
        [&] {
            // The outcome comes back as a code, 0 for the expected failure, and is checked outside
            // the child, where the limit does not apply.
            write_status s = ext_append(bbs.config, C, "more", 4, bbs.areas[0]);
            return s.code == write_status::failed && s.file == std::string(bbs.config.datadir()) + "SRC.EXT" ? 0 : 1;
        },
        1024);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(src()), old);

    bbs.open_to_all();
    // The file becomes read-only for everyone, and the delete must respect that: it reports a
    // failure and leaves both entries in place.
    fs::permissions(src(), fs::perms(0444));
    code = in_child([&] { return ext_delete(bbs.config, B, bbs.areas[0]).code == write_status::failed ? 0 : 1; }, 0,
                    true);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(src()), old);
}
