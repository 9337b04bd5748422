// ambrelutil toss end to end on small fixture BBSes: a TIC and its file
// brought into their area (record, .EXT entry, download file, the inbound
// emptied), the bad ones moved with their files and a reason, the held ones
// left for a later run, a rerun after an interruption finishing only the
// clean-up, --retry-bad, --dry-run, undo, --announce and --import.
#include "app/bbsdata/records.h"
#include "app/bbsdata/crc32.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr std::size_t rec = 144;

// Reads a .dir file for the checks: the number of records is in the last four bytes of the
// 144-byte header, and record n starts at n * 144. A file too short for a header gives no records.
std::vector<file_record> records_of(const std::string &dir_file) {
    const std::string all = read_whole_file(dir_file);
    std::vector<file_record> r;
    if (all.size() < rec) return r;
    std::uint32_t count = 0;
    std::memcpy(&count, all.data() + 140, 4);
    // Bounded by the file as well as by the count: two records need 3 * 144 = 432 bytes. A record
    // that is cut off is left out, so a count that is too high shows up as missing records.
    for (std::size_t n = 1; n <= count && (n + 1) * rec <= all.size(); ++n) {
        file_record f;
        std::memcpy(f.bytes.data(), all.data() + n * rec, rec);
        r.push_back(f);
    }
    return r;
}

// Eight upper-case hex digits with leading zeros, the form of the Crc lines in the test TICs; 16
// bytes hold them and the null.
std::string crc_of(std::string_view bytes) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", crc32_update(0, bytes.data(), bytes.size()));
    return text;
}

// A TIC for `file` with `bytes`, in echo `area`, with extra lines.
std::string tic_for(const std::string &area, const std::string &file, std::string_view bytes,
                    const std::string &extra = "") {
    // Crc and Size come from the bytes given, not from a file, so a test can describe a payload
    // that is missing, half written or different. The extra lines go last with their own line
    // ends; the password line is among them, so a TIC made without extra has no password. An
    // Origin line in extra is a second one, after the one written here.
    return "Area " + area + "\r\nFile " + file + "\r\nDesc The file " + file + "\r\nCrc " + crc_of(bytes) +
           "\r\nSize " + std::to_string(bytes.size()) + "\r\nFrom 2:250/1\r\nOrigin 2:250/1\r\n" + extra;
}

// Echoes are mapped to areas here by title (Main Files) and by short name (NODES); a later test
// adds a mapping by number. Tests append further sections to this text, even a second [toss] or
// [areas], which adds to the first. The link's password is matched without regard to case, as the
// TICs with other spellings of it show.
const char *const base_config =
    "[toss]\n"
    "inbound = IN\n"
    "bad = BAD\n"
    "address = 2:250/2\n"
    "uploader = File Echo\n"
    "[areas]\n"
    "MAINECHO = Main Files\n"
    "NODEDIFF = NODES\n"
    "[link 2:250/1]\n"
    "password = Secret\n";

// Main Files holds GAME.ZIP ("game bytes"); Nodelists is empty. The inbound
// IN is not secure, so every TIC needs the link's password.
void write_bbs(const scratch_dir &dir, const std::string &config = base_config) {
    write_fixture_bbs(dir, "Toss BBS",
                      {{"Main Files", "MAIN", 0, {{"GAME.ZIP", "A game", 10}}}, {"Nodelists", "NODES", 0, {}}});
    // Exactly 10 bytes, the size the record gives; the test of a second copy of the same content
    // needs these very bytes.
    dir.write("FILES/MAIN/GAME.ZIP", "game bytes");
    // Room for 20 files in each area.
    std::string areas = read_whole_file(dir / "DATA/dirs.dat");
    // Byte 135 of each area's record in dirs.dat; 20 fits in that one byte, and the rest of the
    // record stays as written.
    for (std::size_t n = 0; n < 2; ++n) areas[n * directory_record::image_size + 135] = 20;
    write_whole_file(dir / "DATA/dirs.dat", areas);
    dir.write("toss.ini", config);
    dir.mkdir("IN");
}

program_result toss(const scratch_dir &dir, std::vector<std::string> args = {}) {
    args.insert(args.begin(), "toss");
    return run_util(dir.path(), args);
}

// Looks at the name itself without following a link, so a dangling symbolic link also counts as
// there.
bool exists(const std::string &path) { return fs::exists(fs::symlink_status(path)); }

TEST(toss, brings_a_pair_into_its_area) {
    scratch_dir dir;
    write_bbs(dir);
    const std::string payload = "new file bytes";
    // The password is in lower case, and the empty Ldesc between two others has to come out as a
    // blank line of the .ext entry.
    dir.write("IN/A0000001.TIC",
              tic_for("MAINECHO", "NEWFILE.ZIP", payload, "Pw secret\r\nLdesc First line\r\nLdesc\r\nLdesc Third\r\n"));
    dir.write("IN/NEWFILE.ZIP", payload);

    const program_result r = toss(dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "IN/A0000001.TIC: tossed NEWFILE.ZIP into area 1 (Main Files)\n"
              "1 tossed, 0 held, 0 bad, 0 not for us, 0 failed\n");
    const std::vector<file_record> recs = records_of(dir / "DATA/MAIN.dir");
    ASSERT_EQ(recs.size(), 2u);
    // New records go in front, so the tossed file is record 0 and GAME.ZIP moves to 1.
    EXPECT_EQ(recs[0].filename(), "NEWFILE .ZIP");
    EXPECT_EQ(recs[0].description(), "The file NEWFILE.ZIP");
    EXPECT_EQ(recs[0].size(), payload.size());
    EXPECT_EQ(recs[0].uploader(), "File Echo");
    EXPECT_TRUE(recs[0].has_extended_description());
    EXPECT_EQ(recs[1].filename(), "GAME    .ZIP");  // the old record kept behind it
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.ext"), ext_entry_bytes("NEWFILE .ZIP", "First line\r\n\r\nThird\r\n"));
    EXPECT_EQ(read_whole_file(dir / "FILES/MAIN/NEWFILE.ZIP"), payload);
    EXPECT_FALSE(exists(dir / "IN/A0000001.TIC"));
    EXPECT_FALSE(exists(dir / "IN/NEWFILE.ZIP"));
}

TEST(toss, dates_records_by_the_tic_when_asked) {
    scratch_dir dir;
    write_bbs(dir);
    // This Date is a plain number of seconds since 1970 and is taken over; the one in D2 is
    // written out in words and does not count as a date.
    dir.write("IN/D1.TIC", tic_for("MAINECHO", "DATED.ZIP", "dated", "Pw Secret\nDate 946771200\n"));
    dir.write("IN/DATED.ZIP", "dated");
    dir.write("IN/D2.TIC", tic_for("MAINECHO", "UNDATED.ZIP", "undated", "Pw Secret\nDate Jan 1 2000\n"));
    dir.write("IN/UNDATED.ZIP", "undated");
    const std::uint32_t started = static_cast<std::uint32_t>(std::time(nullptr));
    ASSERT_EQ(toss(dir, {"--tic-date"}).status, 0);
    const std::vector<file_record> recs = records_of(dir / "DATA/MAIN.dir");
    ASSERT_EQ(recs.size(), 3u);
    // D1 is tossed before D2 and each new record goes in front, so DATED.ZIP has moved to 1 and
    // GAME.ZIP to 2.
    EXPECT_EQ(recs[1].filename(), "DATED   .ZIP");
    EXPECT_EQ(recs[1].upload_time(), 946771200u);
    EXPECT_EQ(recs[0].filename(), "UNDATED .ZIP");
    EXPECT_GE(recs[0].upload_time(), started);  // a Date that is no number: now
}

TEST(toss, moves_each_bad_tic_with_its_file_and_a_reason) {
    // 7 bytes long, as Size in the wrong CRC row says, so that there the CRC alone is wrong. They
    // also differ from GAME.ZIP's bytes, so that the last row fails for its name (exists) and not
    // for its content (dupe).
    const std::string bytes = "payload";
    const struct {
        const char *what;
        std::string tic;
        // Null where the inbound gets no file: the first row's name leads out of the directory.
        const char *payload_name;
        // The word after "bad: " in the output and the whole first line of the .reason file.
        const char *reason;
    } cases[] = {
        {"a name that leaves", tic_for("MAINECHO", "../x", bytes, "Pw Secret\n"), nullptr, "name"},
        {"a wrong password", tic_for("MAINECHO", "P.ZIP", bytes, "Pw Wrong\n"), "P.ZIP", "password"},
        {"no password", tic_for("MAINECHO", "P.ZIP", bytes), "P.ZIP", "password"},
        {"an unknown area", tic_for("NOSUCH", "P.ZIP", bytes, "Pw Secret\n"), "P.ZIP", "area"},
        {"a wrong CRC", "Area MAINECHO\nFile P.ZIP\nCrc 12345678\nSize 7\nFrom 2:250/1\nPw Secret\n", "P.ZIP", "crc"},
        {"Size 0 with a CRC", "Area MAINECHO\nFile P.ZIP\nCrc 12345678\nSize 0\nFrom 2:250/1\nPw Secret\n", "P.ZIP",
         "size"},
        {"two File lines", "Area MAINECHO\nFile P.ZIP\nFile Q.ZIP\nFrom 2:250/1\nPw Secret\n", "P.ZIP", "tic"},
        {"the name the area records", tic_for("MAINECHO", "GAME.ZIP", bytes, "Pw Secret\n"), "GAME.ZIP", "exists"},
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        write_bbs(dir);
        const std::string dir_before = read_whole_file(dir / "DATA/MAIN.dir");
        dir.write("IN/BAD1.TIC", c.tic);
        if (c.payload_name) dir.write(std::string("IN/") + c.payload_name, bytes);
        const program_result r = toss(dir);
        // A bad TIC makes the status 1, while held TICs and those for others leave it 0, as the
        // next test shows.
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.out.find(std::string("IN/BAD1.TIC: bad: ") + c.reason), std::string::npos) << c.what << r.out;
        EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.dir"), dir_before) << c.what;
        EXPECT_FALSE(exists(dir / "IN/BAD1.TIC")) << c.what;
        EXPECT_EQ(read_whole_file(dir / "BAD/BAD1.TIC"), c.tic) << c.what;
        const std::string reason = read_whole_file(dir / "BAD/BAD1.TIC.reason");
        EXPECT_EQ(reason.substr(0, reason.find('\n')), c.reason) << c.what;
        if (c.payload_name) {
            EXPECT_FALSE(exists(dir / (std::string("IN/") + c.payload_name))) << c.what;
            EXPECT_EQ(read_whole_file(dir / (std::string("BAD/") + c.payload_name)), bytes) << c.what;
        }
        EXPECT_EQ(read_whole_file(dir / "FILES/MAIN/GAME.ZIP"), "game bytes") << c.what;
        EXPECT_EQ(r.out.find("Secret"), std::string::npos) << "a password is never printed";
    }
}

TEST(toss, holds_what_is_not_complete_and_leaves_what_is_not_ours) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("IN/MISSING.TIC", tic_for("MAINECHO", "LATER.ZIP", "later", "Pw Secret\n"));
    // The TIC promises 14 bytes; the file below has 6 so far, hence arriving and not a wrong size.
    dir.write("IN/GROWING.TIC", tic_for("MAINECHO", "GROW.ZIP", "the whole file", "Pw Secret\n"));
    dir.write("IN/GROW.ZIP", "the wh");  // just written, smaller than Size
    dir.write("IN/OTHER.TIC", tic_for("MAINECHO", "OTHER.ZIP", "other", "Pw Secret\nTo Someone, 2:250/99\n"));
    dir.write("IN/OTHER.ZIP", "other");
    const auto before = picture_of(dir.path());

    const program_result r = toss(dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "IN/GROWING.TIC: held (arriving)\n"
              "IN/MISSING.TIC: held (missing)\n"
              "IN/OTHER.TIC: not for us\n"
              "0 tossed, 2 held, 0 bad, 1 not for us, 0 failed\n");
    // Held TICs stay where they are with their files; nothing is moved or noted down beside them.
    EXPECT_EQ(picture_of(dir.path()), before);

    // The missing file arrives: the next run tosses it.
    dir.write("IN/LATER.ZIP", "later");
    const program_result again = toss(dir);
    EXPECT_NE(again.out.find("IN/MISSING.TIC: tossed LATER.ZIP into area 1"), std::string::npos) << again.out;
    EXPECT_EQ(read_whole_file(dir / "FILES/MAIN/LATER.ZIP"), "later");

    // A TIC whose file never came goes to bad once the hold time has passed.
    dir.write("IN/GONE.TIC", tic_for("MAINECHO", "GONE.ZIP", "gone", "Pw Secret\n"));
    // Ages the TIC by its modification time. The configuration sets no hold, so 49 hours have to
    // be past the default.
    fs::last_write_time(dir / "IN/GONE.TIC", fs::file_time_type::clock::now() - std::chrono::hours(49));
    const program_result late = toss(dir);
    EXPECT_EQ(late.status, 1);
    EXPECT_NE(late.out.find("IN/GONE.TIC: bad: missing"), std::string::npos) << late.out;
    EXPECT_TRUE(exists(dir / "BAD/GONE.TIC"));
}

TEST(toss, finds_names_in_any_case_and_gives_long_names_an_alias) {
    scratch_dir dir;
    write_bbs(dir, std::string(base_config) + "[toss]\nsecure_inbound = SECURE\n");
    dir.mkdir("SECURE");
    // LF only, lower-case keys, the payload in another case, no Size, from a
    // link without a password (taken from a secure inbound only).
    dir.write("SECURE/lower.tic", "area mainecho\nfile readme.txt\nfrom 2:250/7\ndesc Read me\ncrc " + crc_of("read") + "\n");
    dir.write("SECURE/README.TXT", "read");
    dir.write("SECURE/LONG.TIC", tic_for("MAINECHO", "Long Name File.zip", "long", "Pw SECRET\n"));
    dir.write("SECURE/Long Name File.zip", "long");
    dir.write("IN/.keep", "");
    const program_result r = toss(dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<file_record> recs = records_of(dir / "DATA/MAIN.dir");
    ASSERT_EQ(recs.size(), 3u) << r.out;
    // Spaces are dropped and six characters kept before ~1, so Long Name File.zip becomes
    // LONGNA~1.ZIP. It was tossed first, as LONG.TIC sorts before lower.tic, and so stands behind
    // README.TXT.
    EXPECT_EQ(recs[1].filename(), "LONGNA~1.ZIP");
    EXPECT_EQ(recs[0].filename(), "README  .TXT");
    EXPECT_EQ(read_whole_file(dir / "FILES/MAIN/LONGNA~1.ZIP"), "long");
    EXPECT_EQ(read_whole_file(dir / "FILES/MAIN/readme.txt"), "read");
    // The long name opens the extended description.
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.ext"), ext_entry_bytes("LONGNA~1.ZIP", "Long Name File.zip\r\n"));
}

TEST(toss, takes_several_tics_for_one_echo_in_path_order) {
    scratch_dir dir;
    write_bbs(dir);
    // The TIC names sort against the order of the Path lines.
    dir.write("IN/A.TIC", tic_for("NODEDIFF", "NODEDIFF.Z41", "diff 41", "Pw Secret\nPath 2:250/1 1700600000\n"));
    // Both TICs name the same file and bytes, so whichever is taken first uses up the payload and
    // the other must fail; the Path times, 1700000000 before 1700600000, decide which.
    dir.write("IN/B.TIC", tic_for("NODEDIFF", "NODEDIFF.Z41", "diff 41", "Pw Secret\nPath 2:250/1 1700000000\n"));
    dir.write("IN/NODEDIFF.Z41", "diff 41");
    const program_result r = toss(dir);
    // The earlier one (B) is tossed; A, for the same name, then finds it recorded.
    EXPECT_EQ(r.out.find("IN/B.TIC: tossed"), 0u) << r.out;
    EXPECT_NE(r.out.find("IN/A.TIC: bad: exists"), std::string::npos) << r.out;
    EXPECT_EQ(records_of(dir / "DATA/NODES.dir").size(), 1u);
}

TEST(toss, refuses_a_second_copy_of_content_the_area_has) {
    scratch_dir dir;
    write_bbs(dir);
    // The name COPY.ZIP is free, so the refusal can come only from the content, which is that of
    // GAME.ZIP.
    dir.write("IN/DUPE.TIC", tic_for("MAINECHO", "COPY.ZIP", "game bytes", "Pw Secret\n"));
    dir.write("IN/COPY.ZIP", "game bytes");
    const program_result r = toss(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("IN/DUPE.TIC: bad: dupe (the same content as GAME.ZIP)"), std::string::npos) << r.out;
    EXPECT_EQ(records_of(dir / "DATA/MAIN.dir").size(), 1u);
}

TEST(toss, dry_run_prints_the_real_runs_lines_and_writes_nothing) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("IN/GOOD.TIC", tic_for("MAINECHO", "GOOD.ZIP", "good", "Pw Secret\n"));
    dir.write("IN/GOOD.ZIP", "good");
    // X.ZIP is not in the inbound, yet the TIC is bad and not held as missing: an echo outside the
    // map settles it first.
    dir.write("IN/BAD.TIC", tic_for("NOSUCH", "X.ZIP", "x", "Pw Secret\n"));
    const auto before = picture_of(dir.path());
    const program_result dry = toss(dir, {"--dry-run"});
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(picture_of(dir.path()), before);
    const program_result real = toss(dir);
    EXPECT_EQ(real.status, 1);
    const std::string tail = " (dry run: nothing written)\n";
    ASSERT_GT(dry.out.size(), tail.size());
    // The note stands in front of the last newline, so both are cut off and the newline is put
    // back before the outputs are compared; the assertion above keeps the subtraction from
    // wrapping.
    EXPECT_EQ(dry.out.substr(0, dry.out.size() - tail.size()) + "\n", real.out);
    EXPECT_EQ(real.out,
              "IN/BAD.TIC: bad: area (the echo is not in the map)\n"
              "IN/GOOD.TIC: tossed GOOD.ZIP into area 1 (Main Files)\n"
              "1 tossed, 0 held, 1 bad, 0 not for us, 0 failed\n");
}

TEST(toss, a_rerun_after_an_interruption_only_finishes_the_clean_up) {
    scratch_dir dir;
    write_bbs(dir);
    const std::string tic = tic_for("MAINECHO", "NEWFILE.ZIP", "new", "Pw Secret\n");
    dir.write("IN/N.TIC", tic);
    dir.write("IN/NEWFILE.ZIP", "new");
    ASSERT_EQ(toss(dir).status, 0);
    // As if the run had been killed before the TIC was deleted.
    dir.write("IN/N.TIC", tic);
    const program_result r = toss(dir, {"--json"});
    EXPECT_EQ(r.status, 0);
    const std::vector<nlohmann::json> lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["result"], "tossed");
    EXPECT_EQ(lines[0]["cleanup_only"], true);
    EXPECT_EQ(lines[1]["summary"]["tossed"], 1);
    EXPECT_EQ(records_of(dir / "DATA/MAIN.dir").size(), 2u);  // no second record
    EXPECT_FALSE(exists(dir / "IN/N.TIC"));

    // Killed after the copy into the area, before the record: tossed once.
    dir.write("IN/M.TIC", tic_for("MAINECHO", "MORE.ZIP", "more", "Pw Secret\n"));
    dir.write("IN/MORE.ZIP", "more");
    // The same bytes in the area as in the inbound, but no record: the copy must not count as
    // another file in the way. The 3 records below are GAME.ZIP, NEWFILE.ZIP and MORE.ZIP.
    dir.write("FILES/MAIN/MORE.ZIP", "more");
    const program_result m = toss(dir);
    EXPECT_NE(m.out.find("IN/M.TIC: tossed MORE.ZIP"), std::string::npos) << m.out;
    EXPECT_EQ(records_of(dir / "DATA/MAIN.dir").size(), 3u);
}

TEST(toss, retry_bad_tosses_again_after_the_configuration_is_fixed) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("IN/LATE.TIC", tic_for("NEWECHO", "LATE.ZIP", "late", "Pw Secret\n"));
    dir.write("IN/LATE.ZIP", "late");
    EXPECT_EQ(toss(dir).status, 1);
    ASSERT_TRUE(exists(dir / "BAD/LATE.TIC.reason"));
    // Retried before the fix: bad again, still there.
    EXPECT_EQ(toss(dir, {"--retry-bad"}).status, 1);
    EXPECT_TRUE(exists(dir / "BAD/LATE.TIC"));
    // The second [areas] section adds to the first; 2 is the area's number, that of Nodelists.
    dir.write("toss.ini", std::string(base_config) + "[areas]\nNEWECHO = 2\n");
    const program_result r = toss(dir, {"--retry-bad"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("BAD/LATE.TIC: tossed LATE.ZIP into area 2 (Nodelists)"), std::string::npos) << r.out;
    EXPECT_EQ(read_whole_file(dir / "FILES/NODES/LATE.ZIP"), "late");
    // TIC, payload and .reason file are all gone from BAD after a successful retry.
    EXPECT_TRUE(fs::is_empty(dir / "BAD"));
}

TEST(toss, undo_takes_a_toss_back) {
    scratch_dir dir;
    write_bbs(dir);
    const std::string tic = tic_for("MAINECHO", "NEWFILE.ZIP", "undo me", "Pw Secret\nLdesc extended\n");
    dir.write("IN/U.TIC", tic);
    dir.write("IN/NEWFILE.ZIP", "undo me");
    const std::string dir_before = read_whole_file(dir / "DATA/MAIN.dir");
    // Run with its own settings through run_program, not through toss(), so that the journal is on
    // for the toss and for the undo that needs its entry.
    run_settings journal_on;
    journal_on.capture_err = true;
    const program_result t = run_program(ambrelutil_program, {"toss"}, dir.path(), journal_on);
    ASSERT_EQ(t.status, 0) << t.err;
    ASSERT_EQ(records_of(dir / "DATA/MAIN.dir").size(), 2u);
    const program_result u = run_program(ambrelutil_program, {"undo"}, dir.path(), journal_on);
    ASSERT_EQ(u.status, 0) << u.out << u.err;
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.dir"), dir_before);
    EXPECT_FALSE(exists(dir / "FILES/MAIN/NEWFILE.ZIP"));
    EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.ext"), "");  // the entry went with it
    // The inbound is outside the BBS: undo leaves it as the toss left it.
    EXPECT_FALSE(exists(dir / "IN/U.TIC"));
}

TEST(toss, announces_the_tossed_files_and_imports_an_area_list) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("IN/A.TIC", tic_for("MAINECHO", "ONE.ZIP", "one", "Pw Secret\n"));
    dir.write("IN/ONE.ZIP", "one");
    dir.write("IN/B.TIC", tic_for("NODEDIFF", "NODEDIFF.Z07", "seven", "Pw Secret\n"));
    dir.write("IN/NODEDIFF.Z07", "seven");
    ASSERT_EQ(toss(dir, {"--announce", "NEW.TXT"}).status, 0);
    // Sizes are in whole K, rounded up: ONE.ZIP has 3 bytes and shows 1K. The areas follow the
    // order of the BBS.
    EXPECT_EQ(read_whole_file(dir / "NEW.TXT"),
              "BBS Name: Toss BBS\n\n"
              "\nMain Files: 1 Files\n=========================================\n"
              "ONE     .ZIP    1K The file ONE.ZIP\n"
              "\nNodelists: 1 Files\n=========================================\n"
              "NODEDIFF.Z07    1K The file NODEDIFF.Z07\n"
              "\nTotal Number of Downloadable Files : 2\n");

    dir.write("FILEBONE.NA",
              "; the network's areas\r\n"
              "Area MAINECHO     0 !  Main echo\r\n"
              "Area NODES        0 !  The nodelist\r\n"
              "Area GFXART       0 !  Nodelists\r\n"
              "Area ELSEWHERE    0 !  Nothing here\r\n");
    const auto before = picture_of(dir.path());
    // MAINECHO is not printed, as it is mapped already. NODES is the short name of area 2, GFXART
    // is described with its title Nodelists, and ELSEWHERE fits no area. The lines are only
    // printed: the configuration stays as it was.
    const program_result i = toss(dir, {"--import", "FILEBONE.NA"});
    EXPECT_EQ(i.status, 0) << i.err;
    EXPECT_EQ(i.out, "NODES = 2\nGFXART = 2\n");
    EXPECT_EQ(picture_of(dir.path()), before);
}

TEST(toss, refuses_a_configuration_it_does_not_understand) {
    scratch_dir dir;
    write_bbs(dir, "[toss]\ninbound = IN\nhold = soon\n");
    const auto before = picture_of(dir.path());
    const program_result r = toss(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("toss.ini: line 3: hold is a number of hours"), std::string::npos) << r.err;
    EXPECT_EQ(picture_of(dir.path()), before);

    // Writes over the first configuration in the same directory. This one can be read but has no
    // inbound, and the status is 2 in place of 1.
    write_bbs(dir, "[toss]\nbad = BAD\n");
    const program_result none = toss(dir);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("names no inbound directory"), std::string::npos) << none.err;
}

}  // namespace

namespace {

// Nodelists holds NODELIST.Z01 from an earlier toss from 2:250/1, and
// OTHER.Z01, which no toss brought.
void toss_first(const scratch_dir &dir, const std::string &extra_config = "") {
    // F1 is tossed before F2, so OTHER.Z01 ends up in front of NODELIST.Z01. The second Origin
    // line in F2 makes another system its origin.
    write_bbs(dir, std::string(base_config) + extra_config);
    dir.write("IN/F1.TIC", tic_for("NODEDIFF", "NODELIST.Z01", "list one", "Pw Secret\nLdesc old text\n"));
    dir.write("IN/NODELIST.Z01", "list one");
    dir.write("IN/F2.TIC", tic_for("NODEDIFF", "OTHER.Z01", "other one", "Pw Secret\nOrigin 2:999/9\n"));
    dir.write("IN/OTHER.Z01", "other one");
    run_settings journal_on;
    journal_on.capture_err = true;
    // A failed assertion leaves this function only; the calling test goes on from its own next
    // line.
    ASSERT_EQ(run_program(ambrelutil_program, {"toss"}, dir.path(), journal_on).status, 0);
    ASSERT_EQ(records_of(dir / "DATA/NODES.dir").size(), 2u);
}

// Padded names in record order, so a comparison also checks where a record stands.
std::vector<std::string> names_in(const std::vector<file_record> &recs) {
    std::vector<std::string> v;
    for (const file_record &r : recs) v.emplace_back(r.filename());
    return v;
}

TEST(toss_replaces, replaces_only_what_an_earlier_toss_brought_from_the_same_origin) {
    scratch_dir dir;
    toss_first(dir);
    // Origin 2:250/1 (tic_for's): NODELIST.Z01 is its, OTHER.Z01 is not.
    dir.write("IN/F3.TIC", tic_for("NODEDIFF", "NODELIST.Z08", "list eight", "Pw Secret\nReplaces *.Z01\n"));
    dir.write("IN/NODELIST.Z08", "list eight");
    run_settings journal_on;
    journal_on.capture_err = true;
    const program_result r = run_program(ambrelutil_program, {"toss"}, dir.path(), journal_on);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("IN/F3.TIC: tossed NODELIST.Z08 into area 2 (Nodelists); replaces NODELIST.Z01"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(names_in(records_of(dir / "DATA/NODES.dir")), (std::vector<std::string>{"NODELIST.Z08", "OTHER   .Z01"}));
    EXPECT_FALSE(exists(dir / "FILES/NODES/NODELIST.Z01"));
    EXPECT_TRUE(exists(dir / "FILES/NODES/OTHER.Z01"));
    EXPECT_EQ(read_whole_file(dir / "DATA/NODES.ext").find("old text"), std::string::npos);  // its entry went too
    // Undo brings the replaced record and file back.
    ASSERT_EQ(run_program(ambrelutil_program, {"undo"}, dir.path(), journal_on).status, 0);
    // The record is back in its old place behind OTHER.Z01, not merely added again.
    EXPECT_EQ(names_in(records_of(dir / "DATA/NODES.dir")), (std::vector<std::string>{"OTHER   .Z01", "NODELIST.Z01"}));
    EXPECT_EQ(read_whole_file(dir / "FILES/NODES/NODELIST.Z01"), "list one");
}

TEST(toss_replaces, refuses_masks_that_reach_too_far) {
    const struct {
        const char *what, *replaces, *config;
        // In record order. NEW.Z09 is in all four rows and the status is 0: a mask that is turned
        // down does not stop the toss itself. The third row is the counterpart, where replace =
        // any lets another origin's file go.
        std::vector<std::string> records;  // NODES.dir after the toss
        const char *said;
    } cases[] = {
        {"every file", "*.*", "", {"NEW     .Z09", "OTHER   .Z01", "NODELIST.Z01"}, "matches every file; nothing replaced"},
        {"another origin's file", "OTHER.Z01", "", {"NEW     .Z09", "OTHER   .Z01", "NODELIST.Z01"}, ""},
        {"any origin with replace = any", "OTHER.Z01", "[echo NODEDIFF]\nreplace = any\n",
         {"NEW     .Z09", "NODELIST.Z01"}, "replaces OTHER.Z01"},
        {"never", "NODELIST.Z01", "[echo NODEDIFF]\nreplace = never\n", {"NEW     .Z09", "OTHER   .Z01", "NODELIST.Z01"},
         ""},
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        toss_first(dir, c.config);
        dir.write("IN/F3.TIC", tic_for("NODEDIFF", "NEW.Z09", "nine", std::string("Pw Secret\nReplaces ") + c.replaces + "\n"));
        dir.write("IN/NEW.Z09", "nine");
        const program_result r = toss(dir);
        EXPECT_EQ(r.status, 0) << c.what << r.out << r.err;
        EXPECT_EQ(names_in(records_of(dir / "DATA/NODES.dir")), c.records) << c.what;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.what << ": " << r.out;
    }
    // More than five files.
    scratch_dir dir;
    // replace = any takes the origin out of the question, so the number of files matched is the
    // one reason left to refuse.
    write_bbs(dir, std::string(base_config) + "[echo NODEDIFF]\nreplace = any\n");
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "DIFF.Z0" + std::to_string(i), bytes = "diff " + std::to_string(i);
        dir.write("IN/D" + std::to_string(i) + ".TIC", tic_for("NODEDIFF", name, bytes, "Pw Secret\n"));
        dir.write("IN/" + name, bytes);
    }
    ASSERT_EQ(toss(dir).status, 0);
    // The ? stands for one character: DIFF.Z01 to DIFF.Z06 fit, DIFF.ALL does not. Nothing is
    // replaced, hence 6 + 1 = 7 records.
    dir.write("IN/ALL.TIC", tic_for("NODEDIFF", "DIFF.ALL", "all", "Pw Secret\nReplaces DIFF.Z0?\n"));
    dir.write("IN/DIFF.ALL", "all");
    const program_result r = toss(dir);
    EXPECT_NE(r.out.find("matches 6 files; nothing replaced"), std::string::npos) << r.out;
    EXPECT_EQ(records_of(dir / "DATA/NODES.dir").size(), 7u);
}

TEST(toss_replaces, a_replaces_of_its_own_name_overwrites_in_place) {
    // Two ways to the same result: a Replaces line naming the file itself, or no such line and
    // exists = replace in the configuration. Without either the TIC would be bad for a name that
    // exists, as in the tests above.
    for (const char *how : {"Replaces NODELIST.Z01\n", ""}) {
        scratch_dir dir;
        toss_first(dir, *how ? "" : "[echo NODEDIFF]\nexists = replace\n");
        dir.write("IN/F3.TIC", tic_for("NODEDIFF", "NODELIST.Z01", "list one, again", std::string("Pw Secret\n") + how));
        dir.write("IN/NODELIST.Z01", "list one, again");
        const program_result r = toss(dir);
        EXPECT_EQ(r.status, 0) << how << r.out << r.err;
        const std::vector<file_record> recs = records_of(dir / "DATA/NODES.dir");
        // Two records and not three: the new one takes over from the old and stands in front,
        // where OTHER.Z01 was before.
        EXPECT_EQ(names_in(recs), (std::vector<std::string>{"NODELIST.Z01", "OTHER   .Z01"})) << how;
        EXPECT_EQ(recs[0].size(), std::string("list one, again").size()) << how;
        EXPECT_EQ(read_whole_file(dir / "FILES/NODES/NODELIST.Z01"), "list one, again") << how;
        // The new TIC has no Ldesc, so the old entry has to go although the name stays the same.
        EXPECT_EQ(read_whole_file(dir / "DATA/NODES.ext").find("old text"), std::string::npos) << how;
    }
}

}  // namespace
