// Names that reach outside their area's directory: stored names holding
// "..", a separator or a drive name no file anywhere, and typed names and
// masks of that kind are refused.
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_image.h"
#include "app/change/download_files.h"
#include "app/bbsdata/names.h"
#include "app/fileops/change_info.h"
#include "app/fileops/delete.h"
#include "app/archivers/host_names.h"
#include "app/fileops/move.h"
#include "app/fileops/upload.h"
#include "app/reports/master_list.h"
#include "platform/text_writer.h"
#include "tests/fileops/ops_fixture.h"

using namespace fixture;

namespace {

// A stored name and the file of the BBS it would reach from files/AREA/.
struct foreign_name {
    // Stored as it stands in the record, backslashes included, so a backslash has to count as a
    // separator even where the host's own is a slash.
    std::string stored;
    std::string reaches;  // relative to the BBS's root
};

// The paths start at files/AREA/: "..\..\VICTIM" climbs two levels to the BBS's root, while
// "..\CONFIG.DAT" climbs one and lands in files/.
const std::vector<foreign_name> foreign_names = {
    {"..\\..\\VICTIM", "VICTIM"},
    {"..\\CONFIG.DAT", "files/CONFIG.DAT"},  // 13 bytes: no NUL in the slot
    {"A/B.ZIP", "files/AREA/A/B.ZIP"},
    {"C:X.ZIP", "files/AREA/C:X.ZIP"},
};

using name_list = std::vector<std::string>;

// Area 0 (AREA) holds one record per foreign name and area 1 (OTHER) holds none. Each file such a
// name would reach does exist, so a lookup that fails does so because of the name and not for want
// of a file.
struct ForeignNameTest : OperationTest {
    std::vector<file_record> recs;

    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("AREA");
        bbs.add_area("OTHER");
        unsigned seed = 1;
        for (const foreign_name &n : foreign_names) {
            file_record r = make_record(n.stored, "Foreign " + n.stored, seed++);
            // The name lies at the start of the record. Copying the raw bytes over it after
            // make_record keeps a 13-byte name whole, with no terminator behind it.
            std::copy(n.stored.begin(), n.stored.end(), r.bytes.begin());  // 13 bytes fill the slot
            recs.push_back(r);
            // "A/B.ZIP" needs a directory A inside the area's own, which add_area has no reason to
            // make.
            fs::create_directories((bbs.root / n.reaches).parent_path());
            write_text(bbs.root / n.reaches, "victim " + n.reaches);
        }
        write_file(bbs.dir_file(0), dir_bytes(static_cast<std::uint32_t>(recs.size()), recs));
        write_file(bbs.dir_file(1), dir_bytes(0, {}));
    }
    name_list names(int area) const {
        name_list v;
        // Read from disk on each call, so the result shows what an operation really wrote. Records
        // count from 1.
        dir_image d{read_file(bbs.dir_file(area))};
        for (std::uint32_t k = 1; k <= d.count(); ++k) v.emplace_back(d.record(k).filename());
        return v;
    }
    // Compares contents and not mere presence, so a victim that was overwritten fails as well as
    // one that was deleted.
    void expect_victims_kept() const {
        for (const foreign_name &n : foreign_names)
            EXPECT_EQ(text_of(read_file(bbs.root / n.reaches)), "victim " + n.reaches) << n.stored;
    }
};

}  // namespace

TEST(PlainDosName, TellsAPlainNameFromOneThatLeavesItsDirectory) {
    // Blanks used as padding are accepted, and so is an extension of four characters:
    // "ABCDEFGH.ZIPX" has 13 bytes, whereas the 14 of "ABCDEFGH.ZIPXY" below are too many.
    for (const char *plain : {"FILE.ZIP", "FILE    .ZIP", "README  .   ", "A", "ABCDEFGH.ZIPX", "$(PWN).ZIP", ".PROFILE"})
        EXPECT_TRUE(plain_dos_name(plain)) << plain;
    for (const char *foreign : {"", ".", "..", "        .   ", " . ", "..\\..\\VICTIM", "..\\CONFIG.DAT", "A/B.ZIP",
                                "C:X.ZIP", "\\ROOT.ZIP", "X\\", "..", "A..ZIP", "ABCDEFGH.ZIPXY"})
        EXPECT_FALSE(plain_dos_name(foreign)) << foreign;
    // The explicit length carries the NUL into the view; without it the view would end at "A",
    // which is a plain name.
    EXPECT_FALSE(plain_dos_name(std::string_view("A\0B.ZIP", 7)));
    for (const foreign_name &n : foreign_names) EXPECT_FALSE(plain_dos_name(n.stored)) << n.stored;
}

TEST_F(ForeignNameTest, AForeignNameIsNeverPresentNorHasAHostPath) {
    auto t = table();
    // The size is asked for both through the area and through an index of its files, and the two
    // ways must agree.
    const area_file_index index(t[0]);
    for (const file_record &r : recs) {
        EXPECT_EQ(size_text(t[0], r), "N/A") << r.filename();
        EXPECT_EQ(size_text(index, r), "N/A") << r.filename();
        EXPECT_EQ(area_file_path(t[0], r.filename()), std::nullopt) << r.filename();
        EXPECT_EQ(archive_host_path(t[0], r.filename()), std::nullopt) << r.filename();
    }
}

TEST_F(ForeignNameTest, TheMasterListShowsNotAvailable) {
    auto t = table();
    // write_master_list gets no count of areas, so the table is cut to the two that the fixture
    // added.
    t.resize(2);
    const fs::path list = bbs.root / "LIST.TXT";
    pf_text_writer out(pf_open_host(list.string(), pf_mode::write_truncate));
    write_master_list(out, bbs.config, t, 255);
    // The list is read back only after finish has succeeded, since text still held by the writer
    // would be missing from it.
    ASSERT_TRUE(out.finish());
    const std::string text = text_of(read_file(list));
    for (const foreign_name &n : foreign_names) {
        EXPECT_NE(text.find(n.stored + "   N/A "), std::string::npos) << n.stored << " in\n" << text;
    }
}

TEST_F(ForeignNameTest, DeleteFromDiskRemovesOnlyTheRecords) {
    // All keys are queued before the operation runs: first the area, then a tag on each record,
    // then one answer for each tagged file.
    keys({key::home, key::enter});
    for (std::size_t i = 0; i < recs.size(); ++i) keys({key::space, key::down});
    keys({key::enter});
    for (std::size_t i = 0; i < recs.size(); ++i) keys({key::home, key::enter});  // "and Delete File From Disk"
    auto t = table();
    delete_tagged_files(bbs.config, t.data(), count());
    // No key may be left over, which shows that the operation asked as many questions as the
    // script answers.
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(names(0), name_list{});
    EXPECT_TRUE(message_texts().empty());
    expect_victims_kept();
}

TEST_F(ForeignNameTest, MoveCopiesNoFileForAForeignName) {
    auto t = table();
    for (const foreign_name &n : foreign_names)
        EXPECT_EQ(copy_download(t[0], t[1], n.stored), copy_outcome::source_missing) << n.stored;
    // The source files exist, so a name followed out of AREA would have left a copy here.
    EXPECT_TRUE(fs::is_empty(bbs.download(1)));
    expect_victims_kept();
}

TEST_F(ForeignNameTest, AnUploadMaskThatLeavesTheAreaIsRefused) {
    for (const char *mask : {"..\\..\\*.*", "../*.*", "A/*.*", "C:*.*", ".."}) {
        SCOPED_TRACE(mask);
        // Windows from an earlier pass would otherwise add to the single message expected below.
        deleted_windows::seen.clear();
        keys({key::home, key::enter});
        text(std::string(mask) + "\r");
        keys({key::space});  // the box's key
        auto t = table();
        upload_to_area(bbs.config, t.data(), count());
        EXPECT_EQ(headless_keys_left(), 0u);
        ASSERT_EQ(message_texts().size(), 1u);
        EXPECT_NE(message_texts()[0].find("Invalid File Mask"), std::string::npos) << message_texts()[0];
        // The refused mask has neither added records to the area nor removed them.
        EXPECT_EQ(names(0).size(), recs.size());
    }
    // Upload Files(ALL) refuses it as well.
    deleted_windows::seen.clear();
    // No area is picked here, so the mask is the first thing typed.
    text("..\\*.*\r");
    keys({key::space});
    auto t = table();
    upload_to_all_areas(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    ASSERT_EQ(message_texts().size(), 1u);
    EXPECT_NE(message_texts()[0].find("Invalid File Mask"), std::string::npos);
    EXPECT_EQ(names(1), name_list{});
}

TEST_F(ForeignNameTest, ARenameToAForeignNameIsRefused) {
    // Replaces the foreign records with a single plain one, so that a refusal can only come from
    // the typed name.
    write_file(bbs.dir_file(0), dir_bytes(1, {make_record("GOOD    .ZIP", "good")}));
    for (const char *typed : {"..\\X.ZIP", "A/B.ZIP", "C:X.ZIP", ".."}) {
        SCOPED_TRACE(typed);
        deleted_windows::seen.clear();
        keys({key::home, key::enter, key::enter, key::home, key::enter});  // area, file 1, the name field
        text(std::string(typed) + "\r");
        keys({key::space});  // the box's key
        // After the refusal the program is still in its menus, and these two keys leave them.
        keys({key::esc, key::esc});
        auto t = table();
        change_file_information(bbs.config, t.data(), count());
        EXPECT_EQ(headless_keys_left(), 0u);
        ASSERT_EQ(message_texts().size(), 1u);
        EXPECT_NE(message_texts()[0].find("Invalid File Name"), std::string::npos) << message_texts()[0];
        // The record is read again from disk and must still hold its old padded name.
        EXPECT_EQ(names(0), name_list{"GOOD    .ZIP"});
    }
}
