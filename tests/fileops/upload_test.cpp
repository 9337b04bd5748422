// Upload to one area and to all areas.
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/insert_record.h"
#include "app/fileops/upload.h"
#include "platform/system.h"
#include "tests/fileops/ops_fixture.h"
#include "window/device/headless.h"
#include "platform/path.h"

using namespace fixture;

namespace {

// Drives the upload to one area and to all areas with queued keys and checks what it leaves
// behind. A test sets up areas, .dir files and files on disk, queues the answers in the order the
// dialogs ask for them, and runs the upload. Afterwards names() reads the records back from the
// .dir file, while listed() and the window helpers look at the windows the upload has closed.
// Those windows pile up in deleted_windows::seen, so a test that runs several uploads clears them
// in between.
struct UploadTest : OperationTest {
    dir_image dir(int area) const { return dir_image{read_file(bbs.dir_file(area))}; }
    // Records are numbered from 1, and the result keeps their order in the file, which puts the
    // newest upload first.
    std::vector<std::string> names(int area) const {
        std::vector<std::string> v;
        dir_image d = dir(area);
        for (std::uint32_t k = 1; k <= d.count(); ++k) v.emplace_back(d.record(k).filename());
        return v;
    }
    // The content is a run of one letter and no real archive, even under a .zip name. The
    // description prompt therefore opens empty, and the typed text is the whole description.
    void put(int area, const std::string &name, std::size_t size = 10) const {
        write_text(bbs.download(area) / name, std::string(size, 'u'));
    }
    // The names printed into the list window of the last upload.
    std::vector<std::string> listed() const {
        std::vector<std::string> v;
        // The list window has no title, so it is picked out by its 11 rows and its place at row
        // 13. Rows of all matching windows are joined in the order the windows were closed.
        for (const window_snapshot &w : deleted_windows::seen) {
            if (w.vs_rows != 11 || w.y != 13 || !w.tile_title.empty()) continue;
            for (int r = 1; r <= w.vs_rows; ++r) {
                std::string row = w.text(r);
                // In a row of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so
                // the whole row is erased and then skipped.
                row.erase(row.find_last_not_of(' ') + 1);
                if (!row.empty()) v.push_back(row);
            }
        }
        return v;
    }
};

using name_list = std::vector<std::string>;

}  // namespace

TEST_F(UploadTest, NewFilesGoToTheFrontWithTheUploadFields) {
    bbs.add_area("UTILS");
    std::vector<file_record> old = numbered(3);
    write_file(bbs.dir_file(0), dir_bytes(3, old));
    // The recorded files are on disk too, yet the key script has answers for two files only: names
    // that already have a record are not offered again.
    for (int i = 1; i <= 3; ++i) put(0, "FILE000" + std::to_string(i) + ".ZIP");
    put(0, "alpha.zip", 1500);  // found first
    put(0, "beta.txt", 70000);
    bbs.config.set_system_number(12);
    auto t = table();
    // The area, the mask, then: alpha.zip -> Upload, beta.txt -> Upload.
    keys({key::enter, key::enter, key::enter});
    text("The first one\r");
    keys({key::enter});
    text("The second one\r");
    // The clock is read before and after the upload, so the record's time can be checked as a
    // range without knowing the exact second.
    const std::uint32_t t0 = pf_clock_seconds();
    upload_to_area(bbs.config, t.data(), count());
    const std::uint32_t t1 = pf_clock_seconds();
    EXPECT_EQ(headless_keys_left(), 0u);

    bytes after = read_file(bbs.dir_file(0));
    dir_image d{after};
    ASSERT_EQ(d.header().file_count(), 5u);
    // The comparison stops at byte 140 because the file count begins there, and the count has to
    // change from 3 to 5.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 140, dir_bytes(3, old).begin())) << "header bytes kept";
    EXPECT_EQ(names(0), (name_list{"BETA    .TXT", "ALPHA   .ZIP", "FILE0001.ZIP", "FILE0002.ZIP", "FILE0003.ZIP"}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.record(static_cast<std::uint32_t>(k + 3)).bytes, old[k].bytes);
    const file_record r = d.record(1);
    EXPECT_EQ(r.description(), "The second one");
    EXPECT_EQ(r.uploader(), "John Smith #1 @12");
    EXPECT_EQ(r.date(), upload_date_text());
    EXPECT_EQ(r.bytes[127], 0);
    EXPECT_EQ(r.times_downloaded(), 0);
    EXPECT_EQ(r.owner_system(), 0);
    EXPECT_EQ(r.owner_user(), 1);
    EXPECT_EQ(r.flags(), 0);
    EXPECT_EQ(r.size(), 70000u);
    EXPECT_GE(r.upload_time(), t0);
    EXPECT_LE(r.upload_time(), t1);
    EXPECT_EQ(d.record(2).size(), 1500u);
    EXPECT_TRUE(message_texts().empty());
}

// An area Manage File Areas added has no .dir file until its first upload,
// which creates it with the BBS's header: the marker, the count and the
// record's upload time, every other byte 0.
TEST_F(UploadTest, AnAreaWithoutADirFileGetsOneAtItsFirstUpload) {
    bbs.add_area("NEWUP");
    put(0, "alpha.zip", 1500);
    auto t = table();
    keys({key::enter, key::enter, key::enter});
    text("The first one\r");
    upload_to_area(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_TRUE(message_texts().empty());
    const bytes after = read_file(bbs.dir_file(0));
    // The header takes up the space of one record, so a file with a single upload is two records
    // long.
    ASSERT_EQ(after.size(), 2 * dir_record_size);
    const dir_image d{after};
    EXPECT_EQ(names(0), name_list{"ALPHA   .ZIP"});
    bytes header(dir_record_size, 0);
    std::copy_n("|MARKER|", 8, header.begin());
    const std::uint32_t time = d.record(1).upload_time();
    // The time is stored with its low byte first: 0x01020304 would put 04, 03, 02 and 01 into
    // bytes 136 to 139.
    for (int i = 0; i < 4; ++i) header[136 + i] = static_cast<unsigned char>(time >> (8 * i));
    header[140] = 1;
    EXPECT_EQ(bytes(after.begin(), after.begin() + dir_record_size), header);
}

// The header's upload time is raised to the newest upload's.
TEST_F(UploadTest, AnUploadRaisesTheHeadersUploadTime) {
    bbs.add_area("UTILS");
    dir_header h = make_header(1);
    // A value far below the present clock, so that the upload has something to raise.
    h.set_upload_time(1000);
    write_file(bbs.dir_file(0), dir_bytes(h, numbered(1)));
    put(0, "alpha.zip");
    auto t = table();
    keys({key::enter, key::enter, key::enter});
    text("The first one\r");
    upload_to_area(bbs.config, t.data(), count());
    const dir_image d = dir(0);
    ASSERT_EQ(d.count(), 2u);
    EXPECT_EQ(d.header().upload_time(), d.record(1).upload_time());
    EXPECT_GT(d.header().upload_time(), 1000u);
    const bytes before = dir_bytes(h, {});
    // The upload time starts at byte 136 and the count follows it at 140. Both change with the
    // upload, so only the bytes before them are compared.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 136, d.bytes.begin())) << "nothing else of the header";
}

TEST_F(UploadTest, DateTextHasTwoDigitFields) {
    const std::string date = upload_date_text();
    ASSERT_EQ(date.size(), 8u);
    const pf_date today = pf_local_date();
    char want[32];
    std::snprintf(want, sizeof want, "%02d/%02d/%02d", today.month, today.day, today.year % 100);
    EXPECT_EQ(date, want);
}

TEST_F(UploadTest, RecordedAndUnreachableNamesAreListedButNotOffered) {
    bbs.add_area("MIXED");
    write_file(bbs.dir_file(0), dir_bytes(1, {make_record("README  .TXT", "recorded")}));
    put(0, "readme.txt");           // recorded under its padded name
    put(0, "long file name.zip");   // no 8.3 form
    put(0, "a.b.c");                // several dots
    put(0, "NEW.ZIP");              // the one new file
    auto t = table();
    keys({key::enter, key::enter, key::down, key::enter});  // Skip at the one choice box
    upload_to_area(bbs.config, t.data(), count());
    EXPECT_EQ(windows_titled(" Choose Option / ESC To Abort ").size(), 1u);
    // The order is that of the names on disk, with capitals before small letters. That is why
    // readme.txt comes last although it is shown as README.
    EXPECT_EQ(listed(), (name_list{"NEW     .ZIP", "a.b.c", "long file name.zip", "README  .TXT"}))
        << "names shown padded once the area has records; unreachable ones as on disk";
    EXPECT_EQ(names(0), (name_list{"README  .TXT"}));
}

TEST_F(UploadTest, OnlyNamesThatLeadBackToTheFileAreUploadable) {
    bbs.add_area("NAMES");
    // UPPER.TXT and upper.txt need a file system that tells case apart. The last three names fail
    // for a base of more than 8 characters, a blank inside the name, and an extension of 4
    // characters.
    for (const char *f : {"ok.zip", "UPPER.TXT", "upper.txt", "noext", "toolongname.zip", "sp ace.zip", "x.abcd"})
        put(0, f);
    struct row {
        const char *name;
        bool uploadable;
    } rows[] = {
        {"ok.zip", true},      {"noext", true},          {"UPPER.TXT", true},
        {"upper.txt", false},  // its stored name reaches UPPER.TXT
        {"toolongname.zip", false}, {"sp ace.zip", false}, {"x.abcd", false},
    };
    for (const row &r : rows) EXPECT_EQ(uploadable_name(bbs.areas[0], r.name), r.uploadable) << r.name;
}

TEST_F(UploadTest, AreaIsFullAfterOneFile) {
    // With 3 records and a limit of 4 there is room for one file. After A.ZIP the count reaches
    // the limit, and B.ZIP to E.ZIP are not offered.
    bbs.add_area("SMALL").set_max_files(4);
    write_file(bbs.dir_file(0), dir_bytes(3, numbered(3)));
    for (const char *f : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP"}) put(0, f);
    auto t = table();
    keys({key::enter, key::enter, key::enter});
    text("only this\r");
    keys({key::space});  // the key for the message box
    upload_to_area(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(names(0), (name_list{"A       .ZIP", "FILE0001.ZIP", "FILE0002.ZIP", "FILE0003.ZIP"}));
    ASSERT_EQ(message_texts().size(), 1u);
    EXPECT_EQ(message_texts()[0], "\n\n\n                        Max Numbers of Files Reached\n\n\n\n\n\n\n");
}

TEST_F(UploadTest, NothingMatchesTheMask) {
    bbs.add_area("EMPTY");
    write_file(bbs.dir_file(0), dir_bytes(0, {}));
    put(0, "FILE.ZIP");
    auto t = table();
    keys({key::enter});
    text("*.ARJ\r");
    keys({key::space});
    upload_to_area(bbs.config, t.data(), count());
    ASSERT_EQ(message_texts().size(), 1u);
    EXPECT_NE(message_texts()[0].find("                              No Files To Upload"), std::string::npos);
}

TEST_F(UploadTest, AnEmptyDescriptionSkipsTheFile) {
    bbs.add_area("SKIP");
    write_file(bbs.dir_file(0), dir_bytes(0, {}));
    put(0, "A.ZIP");
    put(0, "B.ZIP");
    auto t = table();
    // The five keys answer the area, the mask, Upload for A.ZIP, its empty description, and Upload
    // for B.ZIP. Skipping A.ZIP does not end the scan.
    keys({key::enter, key::enter, key::enter, key::enter, key::enter});  // A: Upload, Enter on an empty line
    text("b file\r");
    upload_to_area(bbs.config, t.data(), count());
    EXPECT_EQ(names(0), (name_list{"B       .ZIP"}));
}

TEST_F(UploadTest, AllAreasStopsAtEscAndShowsNoMessages) {
    for (const char *a : {"ONE", "TWO", "THREE"}) {
        bbs.add_area(a);
        write_file(bbs.dir_file(static_cast<int>(bbs.areas.size()) - 1), dir_bytes(0, {}));
    }
    put(0, "X.ZIP");
    put(2, "Y.ZIP");
    auto t = table();
    // Mask; ONE: X.ZIP uploaded; TWO has nothing (no box); THREE: the
    // script has run dry, which reads as Esc at the choice box.
    keys({key::enter, key::enter});
    text("x\r");
    upload_to_all_areas(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(names(0), (name_list{"X       .ZIP"}));
    EXPECT_TRUE(names(2).empty());
    // Neither the area without files nor the Esc raises a message box here, while upload_to_area
    // reports that there is nothing to upload.
    EXPECT_TRUE(message_texts().empty());
    const auto progress = windows_titled(" Uploading Files For All Sections ");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(all_text(progress[0]).substr(0, 28), "Area ONE\nArea TWO\nArea THREE");
}

TEST_F(UploadTest, AKeyWaitingBetweenAreasEndsTheWalk) {
    for (const char *a : {"ONE", "TWO"}) {
        bbs.add_area(a);
        write_file(bbs.dir_file(static_cast<int>(bbs.areas.size()) - 1), dir_bytes(0, {}));
    }
    put(0, "X.ZIP");
    put(1, "Y.ZIP");
    auto t = table();
    keys({key::enter, key::enter});
    text("x\r");
    // The description of X.ZIP ends before this key, so it is still waiting when ONE is done. The
    // walk takes it and stops, which leaves a single choice box instead of a second one for Y.ZIP.
    keys({key::space});  // pressed while ONE is worked on
    upload_to_all_areas(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(names(0), (name_list{"X       .ZIP"}));
    EXPECT_TRUE(names(1).empty());
    EXPECT_EQ(windows_titled(" Choose Option / ESC To Abort ").size(), 1u);
}

TEST_F(UploadTest, AFailedInsertionIsReportedAndLeavesTheFile) {
    bbs.add_area("LOCKED");
    const bytes old = dir_bytes(2, numbered(2));
    write_file(bbs.dir_file(0), old);
    put(0, "NEW.ZIP");
    auto t = table();
    bbs.open_to_all();
    // Without write permission the insertion fails, but the scan can still read the records and
    // offer NEW.ZIP.
    fs::permissions(bbs.dir_file(0), fs::perms(0444));
    const std::string dir_path = std::string(bbs.config.datadir()) + "LOCKED.dir";
    const int code = in_child(
        [&] {
            // The messages are checked inside the lambda, because the windows recorded in a child
            // process are not seen by the parent. Only 0 for success or 1 for failure comes back.
            keys({key::enter, key::enter, key::enter});
            text("cannot go in\r");
            keys({key::space});
            upload_to_area(bbs.config, t.data(), count());
            const auto texts = message_texts();
            return texts.size() == 1 && texts[0].find("Could Not Write File: " + pf_dos_form(dir_path)) != std::string::npos ? 0 : 1;
        },
        0, true);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(bbs.dir_file(0)), old);
}

TEST_F(UploadTest, AFullAreaOffersNothingAndTellsIt) {
    // The rows cover a count at the limit, one above it, the largest 16-bit limit, and a limit of
    // 0, which means full and not unlimited. A count of 40000 would turn into -25536 in a signed
    // 16-bit number and seem to leave room, so it must be compared in a wider type.
    struct row {
        std::int16_t max_files;
        std::uint32_t count;  // as the header says; two records are there
    } rows[] = {{2, 2}, {1, 2}, {32767, 32767}, {32767, 40000}, {0, 2}};
    for (const row &w : rows) {
        SCOPED_TRACE(std::to_string(w.max_files) + " max, " + std::to_string(w.count) + " counted");
        deleted_windows::seen.clear();
        // Clearing the areas makes the new one number 0 again, so each row writes and reads the
        // same .dir file.
        bbs.areas.clear();
        bbs.add_area("FULL").set_max_files(w.max_files);
        const bytes before = dir_bytes(w.count, numbered(2));
        write_file(bbs.dir_file(0), before);
        put(0, "NEW.ZIP");
        auto t = table();
        keys({key::enter, key::enter, key::space});  // the area, every file, the box
        upload_to_area(bbs.config, t.data(), count());
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(windows_titled(" Choose Option / ESC To Abort ").size(), 0u);
        ASSERT_EQ(message_texts().size(), 1u);
        EXPECT_EQ(message_texts()[0], "\n\n\n                        Max Numbers of Files Reached\n\n\n\n\n\n\n");
        EXPECT_EQ(read_file(bbs.dir_file(0)), before);
    }
}

TEST_F(UploadTest, TheScanOffersTheNewFilesInTheirOrderWhateverTheCaseOfNamesAndRecords) {
    bbs.add_area("CASES");
    // Records as other programs may leave them: lower case, not padded.
    write_file(bbs.dir_file(0), dir_bytes(3, {make_record("readme.txt", "lower"), make_record("DOC     .TXT", "padded"),
                                              make_record("Mixed.Zip", "mixed")}));
    // README.TXT, doc.txt and MIXED.ZIP match records that differ in case or padding, which leaves
    // four files to offer. They come in the order of their names on disk: New.Zip, Zeta.arj,
    // a.zip, b.
    for (const char *f : {"README.TXT", "doc.txt", "New.Zip", "MIXED.ZIP", "a.zip", "Zeta.arj", "b"}) put(0, f);
    auto t = table();
    keys({key::enter, key::enter});
    for (int i = 0; i < 4; ++i) keys({key::down, key::enter});  // Skip each one offered
    upload_to_area(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    std::vector<std::string> offered;
    for (const window_snapshot &w : windows_titled(" Choose Option / ESC To Abort ")) offered.push_back(w.text(1));
    ASSERT_EQ(offered.size(), 4u);
    // In a row such as "*Upload b.zip into", the text " into" starts at position 13, so 12
    // characters are taken from position 1 on.
    for (std::string &o : offered) o = o.substr(1, o.find(" into") - 1);  // after the choice marker
    EXPECT_EQ(offered, (name_list{"Upload NEW     .ZIP", "Upload ZETA    .ARJ", "Upload A       .ZIP", "Upload B       .   "}));
    // The name b is padded to "B       .   " in the choice box; here its last three blanks are
    // gone because listed() trims each row.
    EXPECT_EQ(listed(), (name_list{"MIXED   .ZIP", "NEW     .ZIP", "README  .TXT", "ZETA    .ARJ", "A       .ZIP", "B       .",
                                   "DOC     .TXT"}));
}

TEST_F(UploadTest, NamesTurnPaddedOnceTheFirstUploadGivesTheAreaARecord) {
    bbs.add_area("FRESH");
    write_file(bbs.dir_file(0), dir_bytes(0, {}));
    // Three files are needed to see the change: one offered before the upload, one uploaded, and
    // one offered after it. Only d.zip is shown padded, since the area has its first record by
    // then.
    for (const char *f : {"b.zip", "c.zip", "d.zip"}) put(0, f);
    auto t = table();
    keys({key::enter, key::enter});
    keys({key::down, key::enter});  // b.zip: Skip
    keys({key::enter});             // c.zip: Upload
    text("the c file\r");
    keys({key::down, key::enter});  // d.zip: Skip
    upload_to_area(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    std::vector<std::string> offered;
    for (const window_snapshot &w : windows_titled(" Choose Option / ESC To Abort ")) {
        const std::string row = w.text(1);
        offered.push_back(row.substr(1, row.find(" into") - 1));  // after the choice marker
    }
    EXPECT_EQ(offered, (name_list{"Upload b.zip", "Upload c.zip", "Upload D       .ZIP"}));
    EXPECT_EQ(listed(), (name_list{"b.zip", "c.zip", "D       .ZIP"}));
    EXPECT_EQ(names(0), (name_list{"C       .ZIP"}));
}

TEST_F(UploadTest, TheListOfALongScanEndsAsPrintingEveryNameLeavesIt) {
    bbs.add_area("LONG");
    std::vector<file_record> recorded;
    std::vector<std::string> printed;  // what the scan prints, in its order
    for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.ZIP", i);
        put(0, name);
        char padded[16];
        std::snprintf(padded, sizeof padded, "F%02d     .ZIP", i);
        recorded.push_back(make_record(padded, "on disk", static_cast<unsigned>(i)));
    }
    // Names of no 8.3 form, long enough to take two rows of the window.
    const std::string long_a = "G" + std::string(99, 'a') + ".zip", long_b = "H" + std::string(120, 'b') + ".zip";
    // The names are 104 and 125 characters long, so each wraps once in a window of 80 columns. A
    // list that counted names instead of rows would end in the wrong place.
    put(0, long_a);
    put(0, long_b);
    put(0, "ZNEW.ZIP");
    put(0, "F12A.ZIP");  // offered half-way
    write_file(bbs.dir_file(0), dir_bytes(25, recorded));
    for (const file_record &r : recorded) {
        printed.emplace_back(r.filename());
        // F12A.ZIP follows F12.ZIP because the dot sorts before the letter A.
        if (printed.back() == "F12     .ZIP") printed.emplace_back("F12A    .ZIP");
    }
    printed.push_back(long_a);
    printed.push_back(long_b);
    printed.emplace_back("ZNEW    .ZIP");

    // The window as printing every name leaves it.
    const int16_t w = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 80});
    for (const std::string &line : printed) vs_printf(w, 0, 15, 0, "%s\n", line.c_str());
    // A window is recorded when it is deleted, so this has to come before the snapshot is read.
    // The snapshot is copied, as the list is cleared right after.
    wn_delw(w);
    const window_snapshot want = deleted_windows::seen.back();
    deleted_windows::seen.clear();

    auto t = table();
    keys({key::enter, key::enter, key::down, key::enter, key::down, key::enter});  // F12A.ZIP, ZNEW.ZIP: Skip
    upload_to_area(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(windows_titled(" Choose Option / ESC To Abort ").size(), 2u);
    const window_snapshot *got = nullptr;
    // The last match is kept. The pointer leads into the recorded list, so no window may be closed
    // while it is in use.
    for (const window_snapshot &s : deleted_windows::seen)
        if (s.vs_rows == 11 && s.y == 13 && s.tile_title.empty()) got = &s;
    ASSERT_NE(got, nullptr);
    for (int r = 1; r <= 11; ++r) EXPECT_EQ(got->text(r), want.text(r)) << "row " << r;
    ASSERT_EQ(got->cells.size(), want.cells.size());
    // Equal text is not enough: the cells also hold the colours. The size check above keeps the
    // index within both buffers.
    for (std::size_t i = 0; i < want.cells.size(); ++i)
        ASSERT_EQ(int(got->cells[i]), int(want.cells[i])) << "cell byte " << i;
}
