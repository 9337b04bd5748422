// ambrelutil's commands that change the BBS, end to end on small fixture
// BBSes: upload (list files, archive descriptions, duplicates, max files),
// remove-missing, move and delete. Each checks its lines, its exit status and
// the BBS's bytes afterwards; each --dry-run prints the real run's lines and
// leaves every file's bytes and modification time as they were.
#include "app/bbsdata/names.h"
#include "app/bbsdata/records.h"
#include "cli_fixture.h"
#include "tests/support/other_process.h"

#include <sys/file.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;

constexpr std::size_t rec = 144;

// Gives the local date as MM/DD/YY, the form a record's date has. tm_mon counts from 0 and tm_year
// from 1900, hence the + 1 and the % 100: a tm_year of 111 prints as 11.
std::string today_text() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
    return text;
}

// Main Files: three records (GAME.ZIP with an extended description), LOST.ZIP
// not on disk; Games: DOOM.ZIP. Both may hold 10 files.
void write_bbs(const scratch_dir &dir) {
    // The order of the records matters to the tests, which compare whole name lists and expect
    // these three, untouched, behind whatever an upload adds. The trailing false leaves LOST.ZIP
    // without a file, yet its record still counts towards the area's limit.
    write_fixture_bbs(dir, "Test BBS",
                      {
                          {"Main Files",
                           "MAIN",
                           0,
                           {
                               {"GAME.ZIP", "A game", 2048},
                               {"LOST.ZIP", "Not on disk", 5000, false},
                               {"CAFE.TXT", "Caf\x82", 1},
                           }},
                          {"Games", "GAMES", 0, {{"DOOM.ZIP", "Doom", 1025}}},
                      });
    // The entry's key is the padded 8.3 name, as in the record. Tests compare the whole .EXT with
    // this one entry plus what they expect to be added, so its text must stay in step with theirs.
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("GAME    .ZIP", "First line\r\n"));
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x0800);
    // Areas count from 0 here but from 1 on the command line and in the printed lines: index 0 is
    // "area 1 (Main Files)".
    set_max_files(dir, 0, 10);
    set_max_files(dir, 1, 10);
    distinct_contents(dir);
}

// New files in Main's directory: two with list entries, one recorded in
// Games, one without any description, one without a DOS name, and the
// description lists that are never uploaded.
void add_new_files(const scratch_dir &dir) {
    // The text is 12 bytes long and the record's size is later checked against 12, so changing the
    // text means changing that check too.
    dir.write("FILES/MAIN/NEW1.ZIP", "twelve bytes");
    dir.write("FILES/MAIN/new2.txt", "22");
    // Same name as the record in Games but another size, 12 bytes against 1025. It is still
    // expected to be reported as a duplicate, which shows that the name decides and not the
    // contents.
    dir.write("FILES/MAIN/DOOM.ZIP", "another doom");
    dir.write("FILES/MAIN/NODESC.BIN", "x");
    dir.write("FILES/MAIN/Long name.txt", "long");
    // These two sit in the area's directory like any other file, but the expected output has no
    // line for them, neither added nor skipped.
    dir.write("FILES/MAIN/FILES.BBS", "junk\r\n");
    dir.write("FILES/MAIN/file_id.diz", "junk\r\n");
}

const std::string files_bbs_list =
    "NEW1.ZIP     First new file\r\n"
    "             |more about it\r\n"
    "               second line\r\n"
    "new2.txt  Caf\x82 text\r\n"
    "DOOM.ZIP  Doom again\r\n"
    "GONE.ZIP  Not in the directory\r\n"
    "\"Long name.txt\" long one\r\n";

// Covers the whole path of a list upload: the dry run, the real run, the records and extended
// entries it writes, and a repeat that must change nothing. The dry run comes first so that both
// runs meet the same BBS and their lines can be compared.
TEST(ambrelutil_upload, files_bbs_list_records_new_files_newest_first_and_reports_the_rest) {
    scratch_dir dir;
    write_bbs(dir);
    add_new_files(dir);
    dir.write("lists/FILES.BBS", files_bbs_list);
    // Kept from before the runs, so that the .EXT can be checked as exactly the old bytes followed
    // by one new entry.
    const std::string ext_before = read_whole_file(dir / "DATA/MAIN.EXT");

    const auto before = picture_of(dir.path());
    program_result dry = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_TRUE(picture_of(dir.path()) == before) << "the dry run wrote";

    // The dry run named the area by number, this one by its name in lower case; both must pick
    // area 1.
    program_result r = run_util(dir.path(), {"upload", "main", "--list", "lists/FILES.BBS"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Files come in byte order of their names, capitals before small letters, which puts
    // NODESC.BIN ahead of new2.txt. List entries without a file follow at the end. DOOM.ZIP has
    // two lines and counts both as a duplicate and as added, because a duplicate is only reported
    // unless --skip-dupes is given. The CP437 e acute comes out as UTF-8.
    const std::string lines =
        "duplicate: area 1 (Main Files): DOOM.ZIP: also in area 2 (Games)\n"
        "added: area 1 (Main Files): DOOM.ZIP \"Doom again\"\n"
        "skipped: area 1 (Main Files): Long name.txt: no DOS 8.3 name\n"
        "added: area 1 (Main Files): NEW1.ZIP \"First new file\" (2 extended lines)\n"
        "skipped: area 1 (Main Files): NODESC.BIN: no description\n"
        "added: area 1 (Main Files): new2.txt \"Caf\xc3\xa9 text\"\n"
        "no file: GONE.ZIP (list line 6)\n";
    EXPECT_EQ(r.out, lines + "added 3 files to 1 areas, 2 skipped, 1 duplicates, 0 failed, 1 listed without a file\n");
    EXPECT_EQ(dry.out, lines + "added 3 files to 1 areas, 2 skipped, 1 duplicates, 0 failed, 1 listed without a file "
                               "(dry run: nothing written)\n");

    const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    // Three old records and three new ones. The assertion on the size must stay ahead of the
    // indexing below, since it ends the test when records are lacking.
    EXPECT_EQ(d.count, 6u);
    ASSERT_EQ(d.records.size(), 6u);
    // Each added record goes to the front, so the new ones stand in reverse of the order they were
    // reported in: DOOM, NEW1, new2 becomes NEW2, NEW1, DOOM. Names are stored in capitals and
    // padded to 8.3.
    EXPECT_EQ(names_of(d), (std::vector<std::string>{"NEW2    .TXT", "NEW1    .ZIP", "DOOM    .ZIP", "GAME    .ZIP",
                                                     "LOST    .ZIP", "CAFE    .TXT"}));
    const file_record &n1 = d.records[1];
    EXPECT_EQ(n1.description(), "First new file");
    EXPECT_EQ(n1.size(), 12u);
    // Compared as a whole and not masked: the two continuation lines set this bit and nothing else
    // may be set. The records without such lines must have flags of 0.
    EXPECT_EQ(n1.flags(), file_record::extended_description_bit);
    EXPECT_EQ(n1.uploader(), "Test Sysop #1");
    EXPECT_EQ(n1.date(), today_text());
    EXPECT_EQ(n1.times_downloaded(), 0);
    EXPECT_EQ(n1.bytes[132], 1);
    // The upload time is taken while the program runs, so the check allows a minute either way.
    EXPECT_NEAR(static_cast<double>(n1.upload_time()), static_cast<double>(std::time(nullptr)), 60.0);
    EXPECT_EQ(d.records[0].description(), "Caf\x82 text");  // the list's CP437 bytes as they are
    EXPECT_EQ(d.records[0].size(), 2u);
    EXPECT_EQ(d.records[0].flags(), 0);
    EXPECT_EQ(d.records[2].flags(), 0);
    // The old records keep every byte.
    const dir_contents old = [&] {
        // The BBS under test has been changed by now, so the old records are taken from a second
        // one built by the same function. This works only while write_bbs writes the same record
        // bytes each time.
        scratch_dir fresh;
        write_bbs(fresh);
        return dir_of(fresh / "DATA/MAIN.dir");
    }();
    // Three insertions at the front moved old record k to index 3 + k.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(d.records[3 + k].bytes, old.records[k].bytes) << k;
    // The new entry goes to the end of the .EXT although its record went to the front of the .dir.
    // The bar and the indentation of the list's continuation lines are gone from the stored text.
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"),
              ext_before + ext_entry_bytes("NEW1    .ZIP", "more about it\r\nsecond line\r\n"));

    // Nothing is new any more: a second run adds nothing and writes nothing.
    const auto after = picture_of(dir.path());
    // Files that are now recorded in the area give no line at all, and DOOM.ZIP is no longer told
    // as a duplicate. Their list entries still name files on disk, so only GONE.ZIP counts as
    // listed without one.
    r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "skipped: area 1 (Main Files): Long name.txt: no DOS 8.3 name\n"
              "skipped: area 1 (Main Files): NODESC.BIN: no description\n"
              "no file: GONE.ZIP (list line 6)\n"
              "added 0 files to 1 areas, 2 skipped, 0 duplicates, 0 failed, 1 listed without a file\n");
    EXPECT_TRUE(picture_of(dir.path()) == after);
}

// Shows which source of a description wins: NEW1.ZIP and new2.txt keep the list's text, and
// --description serves only NODESC.BIN, which the list does not name. The list ends in \x1a, the
// DOS end-of-file character, which must not turn into an entry.
TEST(ambrelutil_upload, descript_ion_with_quoted_names_then_the_description_option) {
    scratch_dir dir;
    write_bbs(dir);
    add_new_files(dir);
    dir.write("lists/DESCRIPT.ION",
              "\"new2.txt\" Quoted name\r\n"
              "NEW1.ZIP Caf\x82 \xb0\r\n"
              "GONE.ZIP  not on disk\r\n\x1a");
    program_result r = run_util(dir.path(), {"upload", "1", "--list", "lists/DESCRIPT.ION", "--description",
                                             "Fallback \xc3\xa9", "--skip-dupes", "--uploader", "File Echo"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With --skip-dupes DOOM.ZIP gets a duplicate line and a skipped line and is counted under
    // both, so the 2 skipped are DOOM.ZIP and Long name.txt. The byte \xb0 is a light shade block
    // in CP437, which is e2 96 91 in UTF-8.
    EXPECT_EQ(r.out,
              "duplicate: area 1 (Main Files): DOOM.ZIP: also in area 2 (Games)\n"
              "skipped: area 1 (Main Files): DOOM.ZIP: duplicate\n"
              "skipped: area 1 (Main Files): Long name.txt: no DOS 8.3 name\n"
              "added: area 1 (Main Files): NEW1.ZIP \"Caf\xc3\xa9 \xe2\x96\x91\"\n"
              "added: area 1 (Main Files): NODESC.BIN \"Fallback \xc3\xa9\"\n"
              "added: area 1 (Main Files): new2.txt \"Quoted name\"\n"
              "no file: GONE.ZIP (list line 3)\n"
              "added 3 files to 1 areas, 2 skipped, 1 duplicates, 0 failed, 1 listed without a file\n");
    const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    EXPECT_EQ(names_of(d), (std::vector<std::string>{"NEW2    .TXT", "NODESC  .BIN", "NEW1    .ZIP", "GAME    .ZIP",
                                                     "LOST    .ZIP", "CAFE    .TXT"}));
    EXPECT_EQ(d.records[1].description(), "Fallback \x82");  // UTF-8 from the command line as CP437
    EXPECT_EQ(d.records[2].description(), "Caf\x82 \xb0");
    // The three new records are the first three, being inserted at the front. --uploader replaces
    // the sysop's name used without it, and with no extended text their flags stay 0.
    for (const file_record &r : std::vector<file_record>(d.records.begin(), d.records.begin() + 3)) {
        EXPECT_EQ(r.uploader(), "File Echo");
        EXPECT_EQ(r.flags(), 0);
    }
    // One-line descriptions add no entry, so the .EXT still holds just the fixture's.
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), ext_entry_bytes("GAME    .ZIP", "First line\r\n"));
}

TEST(ambrelutil_upload, diz_from_a_zip_made_by_zip_file_date_mask_exclude_and_json) {
    scratch_dir dir;
    write_bbs(dir);
    // The first line becomes the description, with outer blanks trimmed and inner runs made
    // single: "Great tool v1.0". The rest becomes the extended text, where the blank line in the
    // middle is kept.
    dir.write("work/FILE_ID.DIZ", "  Great   tool v1.0  \r\nIt does things.\r\n\r\nAnd more.\r\n");
    // -j stores the file without its path, so that FILE_ID.DIZ lies at the top of the archive, and
    // -q keeps zip quiet. A failed zip ends the test here, before it could look like a fault in
    // the upload.
    ASSERT_EQ(run_program("/usr/bin/zip", {"-q", "-j", dir / "FILES/MAIN/TOOL.ZIP", dir / "work/FILE_ID.DIZ"},
                          dir.path()).status, 0);
    dir.write("work/FILE_ID.DIZ", "Other tool\r\n");
    ASSERT_EQ(run_program("/usr/bin/zip", {"-q", "-j", dir / "FILES/MAIN/OTHER.ZIP", dir / "work/FILE_ID.DIZ"},
                          dir.path()).status, 0);
    dir.write("FILES/MAIN/PLAIN.ZIP", "not an archive");
    dir.write("FILES/MAIN/README.TXT", "text");
    const std::uint32_t when = 946771200;  // 2000-01-02 00:00 UTC
    // --file-date takes the time from the file, so it must be fixed after zip has written the
    // archive. The file clock may count from another epoch than the system clock, hence the
    // conversion.
    std::filesystem::last_write_time(dir / "FILES/MAIN/TOOL.ZIP",
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::system_clock::from_time_t(when)));
    // The archive's size depends on the zip program installed, so it is read from the disk and not
    // written into the expected JSON.
    const std::uint64_t tool_size = std::filesystem::file_size(dir / "FILES/MAIN/TOOL.ZIP");

    const std::vector<std::string> args{"upload", "MAIN", "--diz", "--mask", "*.ZIP", "--exclude", "O*.*",
                                        "--file-date", "--json"};
    auto dry_args = args;
    dry_args.push_back("--dry-run");
    const auto before = picture_of(dir.path());
    program_result dry = run_util(dir.path(), dry_args);
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_TRUE(picture_of(dir.path()) == before);
    program_result r = run_util(dir.path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = json_lines(r.out);
    // Not const, because the flag in its summary is changed below before the comparison.
    auto dry_lines = json_lines(dry.out);
    ASSERT_EQ(dry_lines.size(), lines.size());
    // The dry_run member is the one permitted difference between the two outputs. It is checked,
    // then set to the real run's value, so that one comparison covers all the rest.
    EXPECT_EQ(dry_lines.back()["summary"]["dry_run"], true);
    dry_lines.back()["summary"]["dry_run"] = false;
    EXPECT_EQ(dry_lines, lines);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // The record's date is in local time, so the expected one is worked out in the zone the test
    // runs in: 01/02/00 in UTC, but 01/01/00 west of it. The upload_time is a plain count of
    // seconds and needs no such care.
    std::time_t t = when;
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char date[32];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
    EXPECT_EQ(lines[0], json::parse(R"({"action":"skipped","area":1,"area_name":"Main Files","file":"PLAIN.ZIP",
        "reason":"no_description"})"));
    // A copy, so that the date, which depends on the time zone, can be checked on its own and
    // taken out before the object is compared whole.
    json added = lines[1];
    EXPECT_EQ(added["date"], date);
    added.erase("date");
    EXPECT_EQ(added, json::parse(R"({"action":"added","area":1,"area_name":"Main Files","file":"TOOL.ZIP",
        "name":"TOOL    .ZIP","size":)" + std::to_string(tool_size) + R"(,"uploader":"Test Sysop #1",
        "upload_time":946771200,"source":"diz","description":"Great tool v1.0",
        "extended":["It does things.","","And more."]})"));
    // OTHER.ZIP and README.TXT are not among the skipped: files that the masks leave out are not
    // counted. No no_file member appears here, where no list was given.
    EXPECT_EQ(lines[2], json::parse(R"({"summary":{"areas":1,"added":1,"skipped":1,"duplicates":0,"failed":0,
        "dry_run":false}})"));

    const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    ASSERT_EQ(d.count, 4u);
    EXPECT_EQ(d.records[0].filename(), "TOOL    .ZIP");
    EXPECT_EQ(d.records[0].flags(), file_record::extended_description_bit);
    EXPECT_EQ(d.records[0].upload_time(), when);
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"),
              ext_entry_bytes("GAME    .ZIP", "First line\r\n") +
                  ext_entry_bytes("TOOL    .ZIP", "It does things.\r\n\r\nAnd more.\r\n"));
}

// Main holds three records, so a limit of 4 takes A1.ZIP and turns away A2.ZIP and A3.ZIP. A full
// area is no error: the status stays 0 and the walk goes on to Games, where two more files are
// added.
TEST(ambrelutil_upload, max_files_stops_the_area_and_all_walks_every_area) {
    scratch_dir dir;
    write_bbs(dir);
    set_max_files(dir, 0, 4);  // room for one more
    dir.write("FILES/MAIN/A1.ZIP", "a");
    dir.write("FILES/MAIN/A2.ZIP", "b");
    dir.write("FILES/MAIN/A3.ZIP", "c");
    dir.write("FILES/GAMES/QUAKE.ZIP", "q");
    dir.write("FILES/GAMES/CAFE.TXT", "recorded in Main");
    program_result r = run_util(dir.path(), {"upload", "--all", "--description", "New"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The 3 added are A1.ZIP, CAFE.TXT and QUAKE.ZIP. The part about listed files is absent from
    // the summary, as there are none to tell of.
    EXPECT_EQ(r.out,
              "added: area 1 (Main Files): A1.ZIP \"New\"\n"
              "skipped: area 1 (Main Files): A2.ZIP: area full (max files 4)\n"
              "skipped: area 1 (Main Files): A3.ZIP: area full (max files 4)\n"
              "duplicate: area 2 (Games): CAFE.TXT: also in area 1 (Main Files)\n"
              "added: area 2 (Games): CAFE.TXT \"New\"\n"
              "added: area 2 (Games): QUAKE.ZIP \"New\"\n"
              "added 3 files to 2 areas, 2 skipped, 1 duplicates, 0 failed\n");
    EXPECT_EQ(dir_of(dir / "DATA/MAIN.dir").count, 4u);
    EXPECT_EQ(names_of(dir_of(dir / "DATA/GAMES.dir")),
              (std::vector<std::string>{"QUAKE   .ZIP", "CAFE    .TXT", "DOOM    .ZIP"}));

    // The usage: areas or --all, one of them.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"upload"}, std::vector<std::string>{"upload", "1", "--all"},
          std::vector<std::string>{"upload", "nope"}, std::vector<std::string>{"upload", "1", "--mask", "..\\*.*"},
          std::vector<std::string>{"upload", "1", "--exclude", "C:*.*"}}) {
        r = run_util(dir.path(), args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("Usage: ambrelutil upload"), std::string::npos) << r.err;
    }
}

// Run from a directory below the BBS, a list and an output directory named
// on the command line are those of where the program was started, though a
// file and a directory of those names are in the BBS's directory too.
TEST(ambrelutil_upload, the_list_and_export_lists_out_are_of_the_starting_directory) {
    scratch_dir dir;
    write_bbs(dir);
    const std::string start = dir.mkdir("start");
    dir.write("FILES/MAIN/NEW.ZIP", "new");
    // The two lists share a name and differ in their description, so the printed line tells which
    // of them was read.
    dir.write("start/in.bbs", "NEW.ZIP  From where it started\r\n");
    dir.write("in.bbs", "NEW.ZIP  From the BBS\r\n");
    dir.mkdir("start/out");
    dir.mkdir("out");

    // --bbs is itself given relative to the starting directory, so the program must settle the
    // list's path against that directory and not against the BBS it ends up working in.
    program_result r = run_util(start, {"--bbs", "..", "upload", "main", "--list", "in.bbs", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("added: area 1 (Main Files): NEW.ZIP \"From where it started\""), std::string::npos) << r.out;

    r = run_util(start, {"--bbs", "..", "export", "list", "files-bbs", "main", "--out", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Both directories exist, so a wrong base would not fail but write MAIN.BBS into the other
    // one. That is why the BBS's own out is also checked to be empty.
    EXPECT_TRUE(std::filesystem::exists(start + "/out/MAIN.BBS"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

// A list in a BBS listing's form: a banner, column heads over a rule,
// dates, times and sizes before the descriptions.
const std::string dated_list =
    "  Main Files, listed 01/02/2011\r\n"
    "Name         Date                Size        Description\r\n"
    "============ =================== =========== ==============\r\n"
    "NEW1.ZIP     12/15/2010 06:34 PM 12 Bytes    First new file\r\n"
    "             | more about it\r\n"
    "new2.txt     11-22-91            2 Bytes     Second one\r\n"
    "GONE.ZIP     1991-11-22          9 Bytes     Not on disk\r\n";

// The first run takes descriptions and dates from the list, the second leaves --list-date out. The
// banner, the heads and the rule must not become entries, nor may the date and size columns leak
// into a description.
TEST(ambrelutil_upload, a_real_list_form_gives_descriptions_and_with_list_date_the_dates) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/MAIN/NEW1.ZIP", "twelve bytes");
    dir.write("FILES/MAIN/new2.txt", "22");
    dir.write("lists/FILES.BBS", dated_list);
    program_result r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--list-date", "--delete-list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "added: area 1 (Main Files): NEW1.ZIP \"First new file\" (1 extended lines)\n"
              "added: area 1 (Main Files): new2.txt \"Second one\"\n"
              "no file: GONE.ZIP (list line 7)\n"
              "added 2 files to 1 areas, 0 skipped, 0 duplicates, 0 failed, 1 listed without a file\n");
    const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    ASSERT_EQ(d.records.size(), 5u);
    EXPECT_EQ(d.records[0].filename(), "NEW2    .TXT");
    // The list's dates are brought into the record's form: 11-22-91 is stored as 11/22/91 and
    // 12/15/2010 as 12/15/10. new2.txt was added last and so comes first.
    EXPECT_EQ(d.records[0].date(), "11/22/91");
    EXPECT_EQ(d.records[1].description(), "First new file");
    EXPECT_EQ(d.records[1].date(), "12/15/10");
    // An entry was not settled (no file): the list stays.
    EXPECT_TRUE(std::filesystem::exists(dir / "lists/FILES.BBS"));

    // Without --list-date the records are dated today; JSON counts the entry without a file.
    scratch_dir again;
    write_bbs(again);
    // new2.txt is left out this time, so two entries have no file: with the one added record and
    // the summary that makes the four lines expected.
    again.write("FILES/MAIN/NEW1.ZIP", "twelve bytes");
    again.write("lists/FILES.BBS", dated_list);
    r = run_util(again.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<json> lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["date"], today_text());
    EXPECT_EQ(lines[1], json::parse(R"({"action":"no_file","file":"new2.txt","list_line":6})"));
    EXPECT_EQ(lines[2], json::parse(R"({"action":"no_file","file":"GONE.ZIP","list_line":7})"));
    EXPECT_EQ(lines[3]["summary"]["no_file"], 2);
}

// --delete-list may remove a list only once every entry is settled. The test goes through a dry
// run, a settled list, a list that names no file and an empty one.
TEST(ambrelutil_upload, delete_list_removes_a_settled_list_and_a_list_naming_no_file_fails) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/MAIN/NEW1.ZIP", "twelve bytes");
    // GAME.ZIP is recorded already: settled as well.
    dir.write("lists/FILES.BBS", "NEW1.ZIP  315899  First\r\nGAME.ZIP  2048  Game again\r\n");
    // --delete-list goes along with the dry run, since removing the list is a change too and must
    // not happen here.
    program_result r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--delete-list", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "lists/FILES.BBS")) << "the dry run removed the list";
    r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--delete-list"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The number before each description is taken as a size column and dropped. 315899 does not
    // match the 12 bytes on disk, and the file is added all the same. GAME.ZIP gets no line, as it
    // is recorded already.
    EXPECT_EQ(r.out, "added: area 1 (Main Files): NEW1.ZIP \"First\"\n"
                     "added 1 files to 1 areas, 0 skipped, 0 duplicates, 0 failed\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "lists/FILES.BBS"));

    // No entry names a file: an error, not a run of lines; nothing written, the list kept.
    dir.write("lists/OTHER.BBS", "GONE.ZIP  a\r\nALSO.ZIP  b\r\n");
    // Taken after OTHER.BBS is written, so the comparison also proves that the list itself was
    // kept.
    const auto before = picture_of(dir.path());
    // --description does not rescue the run: a list in which no entry names a file is an error
    // whatever other source of text is given.
    r = run_util(dir.path(), {"upload", "1", "--list", "lists/OTHER.BBS", "--delete-list", "--description", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("OTHER.BBS: no entry of the list names a file of the areas"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "no file: GONE.ZIP (list line 1)\nno file: ALSO.ZIP (list line 2)\n"
                     "added 0 files to 1 areas, 0 skipped, 0 duplicates, 0 failed, 2 listed without a file\n");
    EXPECT_TRUE(picture_of(dir.path()) == before);
    // An empty list names no file either.
    dir.write("lists/EMPTY.BBS", "");
    r = run_util(dir.path(), {"upload", "1", "--list", "lists/EMPTY.BBS"});
    EXPECT_EQ(r.status, 1);
}

// Follows a text too long for a record's description: the words that do not fit open the extended
// description, and the list's own continuation lines come after them, up to ten lines in all.
TEST(ambrelutil_upload, a_long_description_opens_the_extended_one_and_dropped_lines_are_told) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/MAIN/NEW1.ZIP", "twelve bytes");
    dir.write("FILES/MAIN/NEW2.ZIP", "22");
    std::string list = "NEW1.ZIP  A utility that sorts, merges and splits text files of any size quickly\r\n";
    // Eleven continuation lines plus the rest of the long first line make twelve. Ten are kept, so
    // the cut must be told as 2 lines.
    for (int i = 1; i <= 11; ++i) list += "          | line " + std::to_string(i) + "\r\n";
    list += "NEW2.ZIP  Short one\r\n";
    dir.write("lists/FILES.BBS", list);
    program_result r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--json", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<json> told = json_lines(r.out);
    // NEW1.ZIP's added and cut objects, NEW2.ZIP's added object and the summary. A dry run must
    // foretell the cut as well.
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[1], json::parse(R"({"action":"cut","area":1,"area_name":"Main Files","file":"NEW1.ZIP","lines":2})"));
    r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The description breaks between words: up to "any" it has 57 characters, and "size" would
    // make it 62, so "size quickly" moves on to the extended text.
    EXPECT_EQ(r.out,
              "added: area 1 (Main Files): NEW1.ZIP \"A utility that sorts, merges and splits text files of any\" "
              "(10 extended lines)\n"
              "cut: area 1 (Main Files): NEW1.ZIP: 2 lines beyond the extended description's 10 dropped\n"
              "added: area 1 (Main Files): NEW2.ZIP \"Short one\"\n"
              "added 2 files to 1 areas, 0 skipped, 0 duplicates, 0 failed\n");
    // The moved words take the first of the ten places, which leaves nine for the list's lines: 10
    // and 11 are the ones dropped. Only the bar is taken off, so the blank after it stays in front
    // of "line".
    std::string ext = "size quickly\r\n";
    for (int i = 1; i <= 9; ++i) ext += " line " + std::to_string(i) + "\r\n";
    EXPECT_NE(read_whole_file(dir / "DATA/MAIN.EXT").find(ext_entry_bytes("NEW1    .ZIP", ext)), std::string::npos);

    // --description: the rest of a long text is kept too; JSON tells a cut as an object of its own.
    scratch_dir other;
    write_bbs(other);
    other.write("FILES/MAIN/NEW3.ZIP", "3");
    r = run_util(other.path(), {"upload", "1", "--json", "--description",
                                "One two three four five six seven eight nine ten eleven twelve thirteen"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<json> lines = json_lines(r.out);
    // One added object and the summary: the text was split but nothing was lost, so there must be
    // no cut object. Up to "eleven" it has 55 characters, and "twelve" would make 62.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["description"], "One two three four five six seven eight nine ten eleven");
    EXPECT_EQ(lines[0]["extended"], json::parse(R"(["twelve thirteen"])"));
}

// Both failures must leave the BBS alone, so a single picture from before the first run serves for
// the two of them. What the test itself changes in between is taken out of the comparison at the
// end.
TEST(ambrelutil_upload, a_missing_list_or_dir_file_fails_and_writes_nothing) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/MAIN/NEW.ZIP", "n");
    const auto before = picture_of(dir.path());
    program_result r = run_util(dir.path(), {"upload", "1", "--list", "nothere.bbs"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ambrelutil: error: "), std::string::npos);
    EXPECT_NE(r.err.find("nothere.bbs: cannot open: No such file or directory"), std::string::npos) << r.err;
    // A .dir that is no file (a missing one is an empty area, which the
    // upload creates).
    std::filesystem::remove(dir / "DATA/GAMES.dir");
    // A directory under the .dir's name makes the open fail.
    std::filesystem::create_directory(dir / "DATA/GAMES.dir");
    dir.write("FILES/GAMES/NEW.ZIP", "n");
    r = run_util(dir.path(), {"upload", "2", "--description", "x"});
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 compares with the start of the text only. What follows "cannot open: "
    // is the system's message and is left open.
    EXPECT_EQ(r.err.rfind("ambrelutil: error: area 2 (Games): DATA\\GAMES.dir: cannot open: ", 0), 0u) << r.err;
    // Entries the test itself added, removed or replaced are erased from both pictures. DATA and
    // FILES/GAMES go too, because adding or removing a name changes a directory's own modification
    // time.
    auto now = picture_of(dir.path()), then = before;
    now.erase("FILES/GAMES/NEW.ZIP");
    then.erase("DATA/GAMES.dir");
    now.erase("DATA/GAMES.dir");
    for (const char *changed : {"DATA", "FILES/GAMES"}) now.erase(changed), then.erase(changed);
    EXPECT_TRUE(now == then);
}

// Archives the in-process reader cannot read (ARJ) have their description
// file taken out by the configured archiver, one archive at a time while the
// others are read on threads; nothing is left in the temporary directory.
TEST(ambrelutil_upload, diz_of_archives_only_the_configured_archiver_reads) {
    scratch_dir dir;
    write_bbs(dir);
    // The fixture's limit of 10 would stop the area long before the 39 kits that are to be added.
    set_max_files(dir, 0, 100);
    dir.mkdir("TEMP");
    set_archiver(dir, 1, "ARJ", "arj e -y %1");
    // Enough archives that the reading is spread over threads, ZIP and ARJ
    // mixed; KIT07.ARJ holds no description file.
    constexpr int kits = 40;
    for (int k = 0; k < kits; ++k) {
        char name[16];
        // Two kits in three are ARJ: k % 3 is 2 for 13 of the 40, which become ZIP, and the other
        // 27 go through the archiver. Kit 7 is an ARJ, since 7 % 3 is 1. The same rule is repeated
        // where the results are checked and must change with it.
        const bool arj = k % 3 != 2;
        std::snprintf(name, sizeof name, "KIT%02d.%s", k, arj ? "ARJ" : "ZIP");
        // Each archive carries its own number, so a description that ended up with the wrong file,
        // through threads or leftovers of an earlier extraction, shows in the comparison.
        dir.write("work/FILE_ID.DIZ", "Kit number " + std::to_string(k) + "\r\nits second line\r\n");
        dir.write("work/KIT.DOC", "documentation");
        const std::string target = dir / ("FILES/MAIN/" + std::string(name));
        const program_result made =
            arj ? run_program("/usr/bin/arj", {"a", "-y", target, k == 7 ? "KIT.DOC" : "FILE_ID.DIZ"}, dir / "work")
                : run_program("/usr/bin/zip", {"-q", "-j", target, dir / "work/FILE_ID.DIZ"}, dir.path());
        ASSERT_EQ(made.status, 0) << "scripts/deps test installs arj and zip";
    }
    program_result r = run_util(dir.path(), {"upload", "MAIN", "--diz", "--mask", "KIT*.*", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), kits + 1u) << r.out;
    // Keyed by file name, so the check does not depend on the order of the lines. The loop stops
    // before the last line, which is the summary. A file that got no line yields an empty string
    // below and fails there.
    std::map<std::string, std::string> told;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        told[lines[i]["file"]] = lines[i]["action"] == "added"
                                     ? std::string(lines[i]["description"]) + "|" + std::string(lines[i]["source"])
                                     : "skipped " + std::string(lines[i]["reason"]);
    for (int k = 0; k < kits; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "KIT%02d.%s", k, k % 3 != 2 ? "ARJ" : "ZIP");
        EXPECT_EQ(told[name], k == 7 ? "skipped no_description" : "Kit number " + std::to_string(k) + "|diz") << name;
    }
    EXPECT_EQ(lines.back()["summary"]["added"], kits - 1);
    const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    // Three fixture records and 39 kits, as kit 7 has no description and is skipped.
    EXPECT_EQ(d.count, 3u + kits - 1);
    const std::string ext = read_whole_file(dir / "DATA/MAIN.EXT");
    EXPECT_NE(ext.find(ext_entry_bytes("KIT00   .ARJ", "its second line\r\n")), std::string::npos);
    EXPECT_NE(ext.find(ext_entry_bytes("KIT02   .ZIP", "its second line\r\n")), std::string::npos);
    // The archiver unpacks into a directory on disk, so what it extracted must be gone when the
    // run ends.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "TEMP"));
}

// The record goes in before its extended text, so when the text cannot be written the record has
// to come out again. One failed file must not stop the next: SHORT.ZIP is still added.
TEST(ambrelutil_upload, a_failed_extended_description_takes_its_record_back_and_names_the_file) {
    scratch_dir dir;
    write_bbs(dir);
    std::filesystem::remove(dir / "DATA/MAIN.EXT");
    // Writing a file below that name makes MAIN.EXT a directory, and one that is not empty.
    dir.write("DATA/MAIN.EXT/blocker", "a directory where the .EXT belongs");
    // Two lines, so LONG.ZIP needs an entry in the .EXT and runs into the blocked file.
    // SHORT.ZIP's single line needs none, which is why it can succeed.
    dir.write("work/FILE_ID.DIZ", "Long one\r\nwith a second line\r\n");
    ASSERT_EQ(run_program("/usr/bin/zip", {"-q", "-j", dir / "FILES/MAIN/LONG.ZIP", dir / "work/FILE_ID.DIZ"},
                          dir.path()).status, 0);
    dir.write("work/FILE_ID.DIZ", "Short one\r\n");
    ASSERT_EQ(run_program("/usr/bin/zip", {"-q", "-j", dir / "FILES/MAIN/SHORT.ZIP", dir / "work/FILE_ID.DIZ"},
                          dir.path()).status, 0);
    const dir_contents before = dir_of(dir / "DATA/MAIN.dir");
    program_result r = run_util(dir.path(), {"upload", "1", "--diz", "--json"});
    EXPECT_EQ(r.status, 1);
    // The reason goes to standard error, while the JSON on standard output only says that the file
    // failed.
    EXPECT_EQ(r.err, "ambrelutil: error: area 1 (Main Files): LONG.ZIP: DATA\\MAIN.EXT: cannot be written; it is as it was\n");
    const auto lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], json::parse(R"({"action":"failed","area":1,"area_name":"Main Files","file":"LONG.ZIP"})"));
    EXPECT_EQ(lines[1]["action"], "added");
    EXPECT_EQ(lines[1]["file"], "SHORT.ZIP");
    EXPECT_EQ(lines[2]["summary"]["failed"], 1);
    EXPECT_EQ(lines[2]["summary"]["added"], 1);
    // LONG.ZIP's record was inserted and taken back: only SHORT.ZIP is new.
    const dir_contents after = dir_of(dir / "DATA/MAIN.dir");
    EXPECT_EQ(names_of(after), (std::vector<std::string>{"SHORT   .ZIP", "GAME    .ZIP", "LOST    .ZIP", "CAFE    .TXT"}));
    // SHORT.ZIP stands in front, so old record k is now at k + 1 and must have all its bytes, even
    // after LONG.ZIP's record went in and out ahead of it.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(after.records[k + 1].bytes, before.records[k].bytes);
}

// Runs ambrelutil with standard error on a terminal of its own: its standard
// output and what it wrote on the terminal.
std::pair<std::string, std::string> run_on_terminal(const std::string &cwd, const std::vector<std::string> &args) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The other side of the terminal can be opened only after grantpt and unlockpt have succeeded,
    // so this has to come before the fork.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int slave = ::open(::ptsname(master), O_RDWR);
        ::dup2(slave, 2);
        ::dup2(out[1], 1);
        ::close(out[0]);
        // The child leaves with _exit, here and when execv fails, so that it does not run the test
        // program's exit handlers or flush its copied buffers a second time.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        // execv wants pointers to non-const char but does not change the strings, hence the casts.
        // The list must end in a null pointer, which is pushed after the arguments.
        std::vector<char *> argv{const_cast<char *>(ambrelutil_program.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ambrelutil_program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has just closed its own write end. Without that the read below would never return
    // 0, since the pipe ends only when nobody holds it open for writing.
    std::string stdout_text, terminal;
    char buf[4096];
    for (long n; (n = ::read(out[0], buf, sizeof buf)) > 0;) stdout_text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    // Waiting for the child means that all it wrote is already on the terminal when that is read
    // next. Its terminal output has to fit the terminal's buffer until then, as a short progress
    // line does.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Stops when nothing is left to read: poll gives up after 100 ms, or reports a hang-up without
    // POLLIN once the program's side is closed. A read of the closed side may also fail, which
    // ends the loop as well.
    for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 100) > 0 && (p.revents & POLLIN);) {
        const long n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        terminal.append(buf, static_cast<std::size_t>(n));
    }
    ::close(master);
    return {stdout_text, terminal};
}

TEST(ambrelutil_upload, progress_only_on_a_terminal_and_cleared_before_the_end) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/GAMES/QUAKE.ZIP", "q");
    // --dry-run keeps the BBS as it is, so the same command can be run again below without a
    // terminal and must print the same lines.
    const auto [out, terminal] = run_on_terminal(dir.path(), {"upload", "--all", "--description", "New", "--dry-run"});
    EXPECT_EQ(out,
              "added: area 2 (Games): QUAKE.ZIP \"New\"\n"
              "added 1 files to 2 areas, 0 skipped, 0 duplicates, 0 failed (dry run: nothing written)\n");
    // Main has nothing new, yet it shows in the progress: the line tells of areas walked, not of
    // files added. The leading \r lets each report overwrite the last.
    EXPECT_NE(terminal.find("\rupload: area 1 (Main Files): 0 of 2 areas, 0%"), std::string::npos) << terminal;
    // The last four characters go back to the start of the line and erase it, so no progress text
    // is left on the terminal. The size check keeps substr from starting past the end of a shorter
    // text.
    EXPECT_EQ(terminal.substr(terminal.size() >= 4 ? terminal.size() - 4 : 0), "\r\x1b[K") << terminal;
    // Not a terminal: nothing on standard error.
    program_result r = run_util(dir.path(), {"upload", "--all", "--description", "New", "--dry-run"});
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, "");
}

TEST(ambrelutil_upload, beside_another_program_holding_the_areas_lock_writes_nothing_and_says_who) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/MAIN/NEW.ZIP", "n");
    {
        // The lock is held by a separate process for as long as this object lives, and the closing
        // brace of the block ends it. The picture is taken after that, so that it covers the
        // refused run alone.
        other_process other(locks_directory(dir / "DATA", LOCK_EX));
        const auto before = picture_of(dir.path());
        program_result r = run_util(dir.path(), {"upload", "1", "--description", "New"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("ambrelutil: error: area 1 (Main Files): NEW.ZIP: DATA\\MAIN.dir: locked by another program"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("pid " + std::to_string(other.pid)), std::string::npos) << r.err;
        EXPECT_TRUE(picture_of(dir.path()) == before);
    }
    // The same command, now without the other program, succeeds. That shows that the lock alone
    // was behind the refusal and that no trace of it stays behind.
    program_result r = run_util(dir.path(), {"upload", "1", "--description", "New"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_of(dir_of(dir / "DATA/MAIN.dir"))[0], "NEW     .ZIP");
}

// A file counts as missing only where its directory holds something. Main still has GAME.ZIP and
// CAFE.TXT, so its two lost files are believed; a directory that is gone or empty may just be a
// disk not mounted, and the records there must survive.
TEST(ambrelutil_remove_missing, removes_records_and_entries_of_missing_files_and_refuses_unmounted_areas) {
    scratch_dir dir;
    write_fixture_bbs(dir, "Test BBS",
                      {
                          {"Main Files",
                           "MAIN",
                           0,
                           {{"GAME.ZIP", "A game"}, {"LOST.ZIP", "Gone", 5000, false}, {"CAFE.TXT", "Cafe"},
                            {"GONE.ZIP", "Gone too", 10, false}}},
                          {"Offline", "OFF", 0, {{"CD1.ZIP", "On the CD", 10, false}}, fixture_dir::records, {}, "CDROM\\"},
                          {"Empty", "EMPTY", 0, {{"E.ZIP", "Not there", 10, false}}},
                      });
    // LOST.ZIP's entry comes first, so removing it has to take bytes from the front of the .EXT
    // and keep GAME.ZIP's behind them. GONE.ZIP has no entry, which gives the shorter of the two
    // messages.
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("LOST    .ZIP", "Lost text\r\n") + ext_entry_bytes("GAME    .ZIP", "G\r\n"));
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x0800);
    set_record_flags(dir / "DATA/MAIN.dir", 2, 0x8000);
    // Makes Offline the area whose directory is missing. Empty keeps its directory, but with no
    // file in it, which is the other reason for a refusal.
    std::filesystem::remove_all(dir / "CDROM");
    const std::string lines =
        "missing: area 1 (Main Files): LOST.ZIP: record removed with its extended description\n"
        "missing: area 1 (Main Files): GONE.ZIP: record removed\n";
    const std::string errors =
        "ambrelutil: error: area 2 (Offline): CDROM\\: directory missing (not mounted?); its 1 records are left alone\n"
        "ambrelutil: error: area 3 (Empty): FILES\\EMPTY\\: directory empty (not mounted?); its 1 records are left alone\n";

    const auto before = picture_of(dir.path());
    program_result dry = run_util(dir.path(), {"remove-missing", "--dry-run"});
    // The status is 1 because two areas were refused, although the removals in Main go through.
    // The 3 areas of the summary include the refused ones.
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.out, lines + "removed 2 records of missing files from 3 areas, 2 areas refused, 0 failed (dry run: nothing written)\n");
    EXPECT_EQ(dry.err, errors);
    EXPECT_TRUE(picture_of(dir.path()) == before);

    const std::string main_before = read_whole_file(dir / "DATA/MAIN.dir");
    program_result r = run_util(dir.path(), {"remove-missing"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, lines + "removed 2 records of missing files from 3 areas, 2 areas refused, 0 failed\n");
    EXPECT_EQ(r.err, errors);
    const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    EXPECT_EQ(d.count, 2u);
    EXPECT_EQ(names_of(d), (std::vector<std::string>{"GAME    .ZIP", "CAFE    .TXT"}));
    // CAFE.TXT was the third record and is now the second. Its bytes are compared with those at 3
    // * rec of the old file.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d.records[1].bytes.data()), rec), main_before.substr(3 * rec, rec));
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), ext_entry_bytes("GAME    .ZIP", "G\r\n"));
    auto now = picture_of(dir.path()), then = before;
    // Only these three may differ. DATA is among them because writing its files can change the
    // directory's own modification time.
    for (const char *changed : {"DATA/MAIN.dir", "DATA/MAIN.EXT", "DATA"}) now.erase(changed), then.erase(changed);
    EXPECT_TRUE(now == then) << "a refused area was written";

    // Nothing left to remove in the named area; JSON form.
    r = run_util(dir.path(), {"remove-missing", "1", "--json"});
    // Status 0 now: only the areas named are looked at, so the two that would be refused do not
    // count.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json_lines(r.out), std::vector<json>{json::parse(
                                     R"({"summary":{"areas":1,"removed":0,"refused":0,"failed":0,"dry_run":false}})")});
    r = run_util(dir.path(), {"remove-missing", "2", "--json"});
    EXPECT_EQ(r.status, 1);
    // The raw string needs a delimiter of its own, because the reason ends in a bracket followed
    // by a quote, which would close a plain one early.
    EXPECT_EQ(json_lines(r.out)[0], json::parse(R"j({"action":"refused","area":2,"area_name":"Offline","path":"CDROM\\",
        "reason":"directory missing (not mounted?)"})j"));
}

// Main: six records, SAME.ZIP twice (different descriptions), GAME.ZIP with
// an extended description; Games: DOOM.ZIP and TAKEN.ZIP. Both may hold 10.
void write_move_bbs(const scratch_dir &dir) {
    // Each record serves a case: the two SAME.ZIP share one file on disk, TAKEN.ZIP is in both
    // areas and so cannot be moved, and LOST.ZIP has a record but no file.
    write_fixture_bbs(dir, "Test BBS",
                      {
                          {"Main Files",
                           "MAIN",
                           0,
                           {{"GAME.ZIP", "A game", 2048},
                            {"SAME.ZIP", "First same"},
                            {"CAFE.TXT", "Cafe", 1},
                            {"SAME.ZIP", "Second same"},
                            {"TAKEN.ZIP", "Here too"},
                            {"LOST.ZIP", "Not on disk", 10, false}}},
                          {"Games", "GAMES", 0, {{"DOOM.ZIP", "Doom", 1025}, {"TAKEN.ZIP", "Taken"}}},
                      });
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("GAME    .ZIP", "Game text\r\n"));
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x8000);
    set_max_files(dir, 0, 10);
    set_max_files(dir, 1, 10);
    distinct_contents(dir);
}

// Names that can be moved, that clash with the target, that lack a file and that have no record
// all go into one command. The good ones must be carried out even though the unknown one makes the
// status 1.
TEST(ambrelutil_move, named_files_move_with_records_entries_and_files_in_one_plan) {
    scratch_dir dir;
    write_move_bbs(dir);
    const std::string main_before = read_whole_file(dir / "DATA/MAIN.dir");
    const std::string game_bytes = read_whole_file(dir / "FILES/MAIN/GAME.ZIP");
    // Names match whatever their case, and with or without the 8.3 padding. SAME.ZIP is given
    // twice in two spellings and so stands for its first and its second record.
    const std::vector<std::string> args{"move", "1", "game.zip", "SAME    .ZIP", "SAME.ZIP", "taken.zip",
                                        "lost.zip", "NOPE.ZIP", "--to", "games"};
    // The skips come first, ahead of the moves, so all clashes are settled before anything is
    // moved. The second SAME.ZIP is skipped because the first one, planned just before it, already
    // takes the name in Games.
    const std::string lines =
        "skipped: area 1 (Main Files): SAME.ZIP: already in area 2 (Games)\n"
        "skipped: area 1 (Main Files): TAKEN.ZIP: already in area 2 (Games)\n"
        "moved: area 1 (Main Files): GAME.ZIP to area 2 (Games)\n"
        "moved: area 1 (Main Files): SAME.ZIP to area 2 (Games)\n"
        "moved: area 1 (Main Files): LOST.ZIP to area 2 (Games) (no file on disk)\n";
    const std::string error = "ambrelutil: error: area 1 (Main Files): NOPE.ZIP: no record of that name\n";

    auto args_dry = args;
    args_dry.push_back("--dry-run");
    const auto before = picture_of(dir.path());
    program_result dry = run_util(dir.path(), args_dry);
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.out, lines + "dry run: nothing written\n");
    EXPECT_EQ(dry.err, error);
    EXPECT_TRUE(picture_of(dir.path()) == before);

    program_result r = run_util(dir.path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, lines);
    EXPECT_EQ(r.err, error);
    // The source keeps its other records in their order (the second SAME.ZIP
    // among them); the target gets the moved ones at its front, the last
    // moved first, each byte for byte as it was.
    const dir_contents source = dir_of(dir / "DATA/MAIN.dir");
    // Six records less the three moved.
    EXPECT_EQ(source.count, 3u);
    EXPECT_EQ(names_of(source), (std::vector<std::string>{"CAFE    .TXT", "SAME    .ZIP", "TAKEN   .ZIP"}));
    EXPECT_EQ(source.records[1].description(), "Second same");
    const dir_contents target = dir_of(dir / "DATA/GAMES.dir");
    // Each record goes to the front, so the order of the command, GAME, SAME, LOST, is reversed in
    // the target.
    EXPECT_EQ(names_of(target), (std::vector<std::string>{"LOST    .ZIP", "SAME    .ZIP", "GAME    .ZIP",
                                                          "DOOM    .ZIP", "TAKEN   .ZIP"}));
    // GAME.ZIP was the source's first record, at byte rec of the old file, and must arrive with
    // all its bytes, flags included.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(target.records[2].bytes.data()), rec), main_before.substr(rec, rec));
    EXPECT_EQ(target.records[1].description(), "First same");
    // The extended entry moves with its record: it leaves the source's file empty and makes up the
    // whole of the target's.
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), "");
    EXPECT_EQ(read_whole_file(dir / "DATA/GAMES.ext"), ext_entry_bytes("GAME    .ZIP", "Game text\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/GAME.ZIP"));
    EXPECT_EQ(read_whole_file(dir / "FILES/GAMES/GAME.ZIP"), game_bytes);
    // TAKEN.ZIP was skipped, so its file must stay where it was.
    EXPECT_TRUE(std::filesystem::exists(dir / "FILES/MAIN/TAKEN.ZIP"));
}

// Room goes by the order of the command: CAFE.TXT takes the one free place and GAME.ZIP is turned
// away. The skipped line is still printed first, and the status is 0, as a full target is not an
// error.
TEST(ambrelutil_move, stops_at_the_targets_max_files) {
    scratch_dir dir;
    write_move_bbs(dir);
    set_max_files(dir, 1, 3);  // Games holds 2: room for one
    program_result r = run_util(dir.path(), {"move", "1", "CAFE.TXT", "GAME.ZIP", "--to", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "skipped: area 1 (Main Files): GAME.ZIP: area 2 (Games) is full (max files 3)\n"
              "moved: area 1 (Main Files): CAFE.TXT to area 2 (Games)\n");
    EXPECT_EQ(names_of(dir_of(dir / "DATA/GAMES.dir")), (std::vector<std::string>{"CAFE    .TXT", "DOOM    .ZIP", "TAKEN   .ZIP"}));
    EXPECT_EQ(dir_of(dir / "DATA/MAIN.dir").count, 5u);
}

// Three runs: with --disk, without it, and for a name that has no record left. Where two records
// share a name, each time it is given takes the first one still there.
TEST(ambrelutil_delete, named_records_go_with_their_entries_and_with_disk_their_files) {
    scratch_dir dir;
    write_move_bbs(dir);
    const std::string main_before = read_whole_file(dir / "DATA/MAIN.dir");
    const auto before = picture_of(dir.path());
    program_result dry = run_util(dir.path(), {"delete", "1", "same.zip", "GAME.ZIP", "lost.zip", "--disk", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // The lines follow the order of the command, not that of the records. SAME.ZIP's file is
    // deleted along with the first of its two records, although the second one stays.
    const std::string lines =
        "deleted: area 1 (Main Files): SAME.ZIP and its file\n"
        "deleted: area 1 (Main Files): GAME.ZIP and its file\n"
        "deleted: area 1 (Main Files): LOST.ZIP (no file on disk)\n";
    EXPECT_EQ(dry.out, lines + "dry run: nothing written\n");
    EXPECT_TRUE(picture_of(dir.path()) == before);

    program_result r = run_util(dir.path(), {"delete", "1", "same.zip", "GAME.ZIP", "lost.zip", "--disk"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, lines);
    dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    EXPECT_EQ(names_of(d), (std::vector<std::string>{"CAFE    .TXT", "SAME    .ZIP", "TAKEN   .ZIP"}));
    EXPECT_EQ(d.records[1].description(), "Second same");  // the first of the name went
    // TAKEN.ZIP was the fifth record, at 5 * rec of the old file, and is now the third with its
    // bytes unchanged.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d.records[2].bytes.data()), rec), main_before.substr(5 * rec, rec));
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/GAME.ZIP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/SAME.ZIP"));  // both records named this one file

    // Without --disk the file stays; a name given twice takes two records.
    write_move_bbs(dir);
    // The BBS has just been laid down afresh, so both SAME.ZIP records and the files deleted above
    // are there again.
    r = run_util(dir.path(), {"delete", "MAIN", "SAME.ZIP", "same.zip", "cafe.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "deleted: area 1 (Main Files): SAME.ZIP\n"
              "deleted: area 1 (Main Files): SAME.ZIP\n"
              "deleted: area 1 (Main Files): CAFE.TXT\n");
    d = dir_of(dir / "DATA/MAIN.dir");
    // Both SAME.ZIP records are gone, as the name was given twice in two spellings, and the rest
    // keep their order.
    EXPECT_EQ(names_of(d), (std::vector<std::string>{"GAME    .ZIP", "TAKEN   .ZIP", "LOST    .ZIP"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "FILES/MAIN/SAME.ZIP"));
    EXPECT_TRUE(std::filesystem::exists(dir / "FILES/MAIN/CAFE.TXT"));
    // None of the deleted records had an entry, so the .EXT must be just as the fixture wrote it.
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), ext_entry_bytes("GAME    .ZIP", "Game text\r\n"));

    // A third SAME.ZIP is not there: told, the rest still done, status 1.
    r = run_util(dir.path(), {"delete", "1", "same.zip", "taken.zip"});
    EXPECT_EQ(r.status, 1);
    // The error repeats the name as it was typed, in small letters, while the line for a deleted
    // record shows the name in capitals.
    EXPECT_EQ(r.err, "ambrelutil: error: area 1 (Main Files): same.zip: no record of that name\n");
    EXPECT_EQ(r.out, "deleted: area 1 (Main Files): TAKEN.ZIP\n");
}

}  // namespace
