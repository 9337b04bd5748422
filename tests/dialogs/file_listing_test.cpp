// The file listing window of an area.
#include "dialog_fixture.h"
#include "temp_bbs.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dialogs/file_listing.h"
#include "app/dialogs/pick_list.h"
#include "tests/support/child_process.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// Lists a temporary area's files in a real window on the headless device and checks the result,
// the rows and the screen. A test writes the .dir file through bbs, then list() feeds the keys to
// list_area_files, which leaves its window open and its handle in window. tile(), row() and
// vs_attr_at() read that window's virtual screen, so they need a list() before them and no wn_delw
// in between; chars() and ch_at() read the physical screen. A window still open at the end is
// released by the base TearDown.
class FileListingTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        clear_tags();
    }
    temp_bbs bbs;
    int16_t window = -1;

    int16_t list(const std::vector<uint16_t> &keys, int16_t tagging = 0, int16_t start = 0) {
        headless_push_keys(keys);
        const int16_t r = list_area_files(bbs.config, &bbs.area, 0, &window, tagging, start, 1);
        EXPECT_EQ(headless_keys_left(), 0u);
        return r;
    }
    const wn_tile_record &tile() const { return *wn_tile(window, 0); }
    // Virtual-screen row r as text.
    std::string row(int r) const {
        // A cell is two bytes, the character and then its attribute. Rows and columns count from
        // 1, but the string counts from 0, so column c is at index c - 1.
        std::string s;
        for (int c = 1; c <= tile().vs_cols; ++c) {
            const unsigned char ch = tile().cells[size_t(((r - 1) * tile().vs_cols + c - 1) * 2)];
            s += char(ch ? ch : ' ');
        }
        return s;
    }
    uint8_t vs_attr_at(int c, int r) const { return tile().cells[size_t(((r - 1) * tile().vs_cols + c - 1) * 2 + 1)]; }
};

TEST_F(FileListingTest, ThreeFilesGetElevenRowsAndTheMarkerStopsAtTheThird) {
    bbs.write_dir(3, temp_bbs::numbered(3));
    // The third Down, PgDn and the last Down all come at the last file and must neither wrap nor
    // go past it, so Enter gives index 2.
    EXPECT_EQ(list({key::down, key::down, key::down, key::pgdn, key::down, key::enter}), 2);
    EXPECT_EQ(tile().vs_rows, 11);
    EXPECT_EQ(tile().title, std::string("Utilities For Everyone : 3 File(s)"));
    EXPECT_NE(chars(25, 1, 80).find("Utilities For Everyone : 3 File(s)"), std::string::npos);
    EXPECT_EQ(row(4), std::string(80, ' ')) << "nothing below the last file";
    EXPECT_EQ(wn_window(window)->closed, 0) << "the listing stays open for its caller";
}

TEST_F(FileListingTest, RowLayoutWithoutTagging) {
    // The size comes from the record, rounded up: 1025 bytes show as 2K. The disk decides only
    // whether a size is shown at all, so GONE.TXT gets N/A. The blanks that pad a stored name are
    // not part of the name on disk.
    bbs.write_dir(2, {temp_bbs::record("FILE    .ZIP", "A packed file", 1025),
                      temp_bbs::record("GONE    .TXT", "Not on the disk", 1)});
    bbs.put_file("FILE.ZIP");
    list({key::esc});
    EXPECT_EQ(row(1).substr(0, 33), " FILE    .ZIP    2K A packed file");
    EXPECT_EQ(row(2).substr(0, 35), " GONE    .TXT   N/A Not on the disk");
    // Columns 2-14 the name in red, 15-19 the size in magenta, then cyan.
    EXPECT_EQ(vs_attr_at(2, 1), 0x04);
    EXPECT_EQ(vs_attr_at(14, 1), 0x04);
    EXPECT_EQ(vs_attr_at(15, 1), 0x05);
    EXPECT_EQ(vs_attr_at(19, 1), 0x05);
    EXPECT_EQ(vs_attr_at(20, 1), 0x03);
    EXPECT_EQ(vs_attr_at(21, 1), 0x03);
}

// A size text longer than five columns with a full description would fill
// the 80th column and push every later file a row down; each file keeps
// its own row, the description cut to what fits in 79 columns.
TEST_F(FileListingTest, EveryFileKeepsItsRowWhateverTheSizeText) {
    // Untagged, a six-column size puts the description in column 22, and its 58 characters end
    // exactly in column 79. A wider size, or the extra column of tagging, forces a cut: 4194304K
    // with tagging would end in column 82 and loses three characters. 0xFFFFFFFF also checks the
    // rounding up to K, where adding 1023 in 32 bits would wrap round to a tiny size.
    struct {
        uint32_t size;
        int16_t tagging;
        const char *size_column;
    } cases[] = {
        {10000u * 1024, 1, "10000K"},
        {99999u * 1024, 0, "99999K"},
        {100000u * 1024, 0, "100000K"},
        {0xFFFFFFFFu, 0, "4194304K"},
        {0xFFFFFFFFu, 1, "4194304K"},
    };
    bbs.put_file("BIG.ZIP");
    const std::string description(58, 'D');
    for (const auto &c : cases) {
        bbs.write_dir(2, {temp_bbs::record("BIG     .ZIP", description, c.size),
                          temp_bbs::record("NEXT    .TXT", "The second file", 1)});
        list({key::down, key::enter}, c.tagging);
        const size_t name_at = c.tagging ? 2 : 1;
        const std::string first = row(1), second = row(2);
        EXPECT_EQ(first.substr(name_at, 13 + std::string(c.size_column).size()),
                  std::string("BIG     .ZIP ") + c.size_column)
            << c.size_column;
        EXPECT_EQ(first.find_last_not_of(' '), 78u) << c.size_column << ": the row ends in column 79";
        EXPECT_EQ(second.substr(name_at, 12), "NEXT    .TXT") << c.size_column;
        // Deleted on each pass, since the next list() overwrites the handle and this window would
        // stay open.
        wn_delw(window);
    }
}

// A line end or tab in a stored name or description would move the cursor:
// the later files would stand below their items, and Enter would pick
// another file than the marked one.
TEST_F(FileListingTest, LineEndsAndTabsInRecordsKeepEveryFileOnItsRow) {
    bbs.write_dir(3, {temp_bbs::record("A\nB     .ZIP", "first\nsecond\r\nthird", 1),
                      temp_bbs::record("TAB     .ZIP", "\t\t\t\t\t\t\t\t\t\t", 1),
                      temp_bbs::record("LAST    .ZIP", "The third file", 1)});
    EXPECT_EQ(list({key::down, key::down, key::enter}), 2);
    EXPECT_EQ(row(1).substr(1, 12), "A B     .ZIP");
    // One blank replaces each control character, so the \r\n leaves two blanks after "second".
    EXPECT_EQ(row(1).substr(20, 21), "first second  third  ");
    EXPECT_EQ(row(2).substr(1, 12), "TAB     .ZIP");
    EXPECT_EQ(row(3).substr(1, 12), "LAST    .ZIP") << "the marked row is the file Enter picks";
}

TEST_F(FileListingTest, TaggingMovesTheNamesRightAndMarksColumnTwo) {
    bbs.write_dir(4, temp_bbs::numbered(4));
    list({key::down, key::down, key::space, key::up, key::space, key::esc}, 1);
    EXPECT_EQ(row(1).substr(0, 16), "  FILE0001.ZIP  ");
    EXPECT_EQ(row(2).substr(0, 16), " *FILE0002.ZIP  ");
    EXPECT_EQ(row(3).substr(0, 16), " *FILE0003.ZIP  ");
    EXPECT_EQ(vs_attr_at(3, 1), 0x04);
    EXPECT_EQ(vs_attr_at(16, 1), 0x05);
    EXPECT_EQ(vs_attr_at(21, 1), 0x03);
    // Tags are item numbers from 1 in the order they were set, unlike the result of list(), which
    // counts from 0. They outlast Esc, so the caller can still use them.
    EXPECT_EQ(std::vector<int16_t>(tagged_items().begin(), tagged_items().end()), (std::vector<int16_t>{3, 2}));
}

TEST_F(FileListingTest, EachListingClearsTheTagsFirst) {
    bbs.write_dir(4, temp_bbs::numbered(4));
    append_tag(4);
    list({key::esc}, 1);
    EXPECT_EQ(tag_count(), 0);
}

TEST_F(FileListingTest, EndOnThirtyFilesShowsTwentyToThirty) {
    bbs.write_dir(30, temp_bbs::numbered(30));
    EXPECT_EQ(list({key::end, key::enter}), 29);
    // 30 rows, seen from row 20: the window's rows are files 20 to 30, the
    // thumb at the end of the track.
    EXPECT_EQ(row(1).substr(1, 12), "FILE0020.ZIP");
    EXPECT_EQ(tile().vthumb, 1.0);
    EXPECT_EQ(chars(14, 3, 14), "FILE0020.ZIP");
    EXPECT_EQ(chars(24, 3, 14), "FILE0030.ZIP");
    EXPECT_EQ(ch_at(2, 24), pick_marker);
}

// Every record of the largest area is listed: End reaches record 32,767
// on the last row of the window, the row above it in its place.
TEST_F(FileListingTest, TheLargestAreaIsListedToItsLastRecord) {
    std::vector<file_record> records;
    // 32767 is the largest count an int16_t holds; the loop counter is an int because it has to
    // step past that to end.
    for (int i = 1; i <= 32767; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%07d.ZIP", i);
        records.push_back(temp_bbs::record(name, "Description " + std::to_string(i), 1));
    }
    bbs.write_dir(32767, records);
    EXPECT_EQ(list({key::end, key::enter}), 32766);
    EXPECT_EQ(tile().title, std::string("Utilities For Everyone : 32767 File(s)"));
    EXPECT_EQ(chars(24, 3, 14), "F0032767.ZIP");
    EXPECT_EQ(chars(23, 3, 14), "F0032766.ZIP") << "the last row did not scroll the screen";
    EXPECT_EQ(chars(24, 22, 38), "Description 32767");
    EXPECT_EQ(ch_at(2, 24), pick_marker);
    EXPECT_EQ(chars(1, 1, 20).find("Out of memory"), std::string::npos);
    wn_delw(window);
    // Home and PgDn come back to the first pages.
    EXPECT_EQ(list({key::end, key::home, key::pgdn, key::enter}), 10);
    EXPECT_EQ(chars(14, 3, 14), "F0000011.ZIP");
}

TEST_F(FileListingTest, HeaderCountingMoreThanTheFileHoldsListsWhatIsThere) {
    // The header says 20 but three records follow. The title repeats the header's count, while End
    // stops at the last record that can be read.
    bbs.write_dir(20, temp_bbs::numbered(3));
    EXPECT_EQ(list({key::end, key::enter}), 2);
    EXPECT_EQ(tile().title, std::string("Utilities For Everyone : 20 File(s)"));
}

TEST_F(FileListingTest, DelClosesAndLeavesTheWindowOpen) {
    bbs.write_dir(3, temp_bbs::numbered(3));
    EXPECT_EQ(list({key::down, key::del}), pick_deleted);
    ASSERT_NE(wn_window(window), nullptr);
    EXPECT_EQ(wn_window(window)->closed, 0);
}

TEST_F(FileListingTest, CurrentAreaIsACopyOfTheWholeRecord) {
    bbs.write_dir(1, temp_bbs::numbered(1));
    list({key::esc});
    EXPECT_EQ(current_area.bytes, bbs.area.bytes);
}

struct empty_case {
    const char *name;
    // For kind 0 the switch in the test writes nothing, so the .dir file is absent.
    int kind;  // 0 no .dir file, 1 count 0, 2 empty file, 3 negative 16-bit count
};
// GoogleTest finds this by the namespace of its argument and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const empty_case &c, std::ostream *os) { *os << c.name; }
class FileListingEmpty : public FileListingTest, public ::testing::WithParamInterface<empty_case> {};

TEST_P(FileListingEmpty, ShowsTheNoFilesBoxAndReturnsMinusOne) {
    switch (GetParam().kind) {
        case 1: bbs.write_dir(0, {}); break;
        case 2: std::ofstream(bbs.root / "UTILS.dir").close(); break;
        // 0x9000 read as a signed 16-bit number is -28672. Two records do follow it, so it is the
        // count and not a lack of data that brings up the box.
        case 3: bbs.write_dir(0x9000, temp_bbs::numbered(2)); break;
        default: break;
    }
    EXPECT_EQ(list({key::a}), pick_escape) << "one key, then the box returns";
    ASSERT_NE(wn_window(window), nullptr);
    EXPECT_EQ(wn_window(window)->closed, 0) << "the box is left open for the caller";
    EXPECT_EQ(tile().title, std::string(" Any Key To Continue "));
    EXPECT_EQ(chars(17, 30, 50), "No Files In Directory");
    // The area becomes the current one even when there is nothing to list.
    EXPECT_EQ(current_area.bytes, bbs.area.bytes);
}
INSTANTIATE_TEST_SUITE_P(Cases, FileListingEmpty,
                         ::testing::Values(empty_case{"missing_dir_file", 0}, empty_case{"count_zero", 1},
                                           empty_case{"empty_file", 2}, empty_case{"negative_count", 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// Run as an ordinary user, whom permission bits bind (root may write any file).
TEST_F(FileListingTest, DirFileThatCannotBeWrittenCountsAsMissing) {
    bbs.write_dir(3, temp_bbs::numbered(3));
    // The ordinary user must be able to reach and write everything at first, or the first check
    // would fail for a reason other than the .dir file's mode.
    for (const auto &e : std::filesystem::recursive_directory_iterator(bbs.root))
        std::filesystem::permissions(e.path(), e.is_directory() ? std::filesystem::perms::all
                                                                : std::filesystem::perms(0666));
    // The recursive iterator does not visit the directory it starts from, so the root gets its
    // permissions here.
    std::filesystem::permissions(bbs.root, std::filesystem::perms::all);
    // The answer has to come back from the child as a number: 1 for the listing, 0 for another
    // title, 2 for a wrong result. Esc both leaves the listing and dismisses the no-files box, so
    // the same steps serve both checks.
    auto listed = [this] {
        if (list({key::esc}) != pick_escape) return 2;
        return tile().title == std::string("Utilities For Everyone : 3 File(s)") ? 1 : 0;
    };
    EXPECT_EQ(in_child(listed, 0, true), 1) << "a writable .dir file is listed";
    // Still readable, so the second check turns on the missing write permission alone.
    chmod((bbs.root / "UTILS.dir").c_str(), 0444);
    EXPECT_EQ(in_child(listed, 0, true), 0) << "a read-only .dir file gives the no-files box";
}

}  // namespace
