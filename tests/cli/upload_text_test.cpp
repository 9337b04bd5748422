// The text ambrelutil upload takes from lists and description files:
// --charset (UTF-8, CP850, CP866 or Latin-1 stored as CP437, widths counted
// in characters, each character with no CP437 form told in text and JSON)
// and --strip-codes (colour codes taken out).
#include "app/bbsdata/records.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// One area, Main Files, recording GAME.ZIP, with room for 10 files.
void write_bbs(const scratch_dir &dir) {
    // The recorded GAME.ZIP gives each test a record that was there before the upload, so a new
    // file shows as a second one.
    write_fixture_bbs(dir, "Test BBS", {{"Main Files", "MAIN", 0, {{"GAME.ZIP", "A game", 2048}}}});
    set_max_files(dir, 0, 10);
}

// Each case uploads one file through a list and compares the stored description byte by byte. With
// latin1, 0xE7 (ç) must be stored as 0x87, its CP437 code, and 0xD7 (the multiplication sign) as a
// plain x.
TEST(ambrelutil_upload_charset, each_set_of_a_list_is_stored_as_cp437) {
    struct case_t {
        const char *set;  // nullptr: the default
        // Some literals below are split in two because a hex escape takes every hex digit that
        // follows: "\xe7" "ais" written as one literal would pull the a into the escape.
        std::string list_line, description;
    } cases[] = {
        {nullptr, "NEW1.ZIP  Caf\xc3\xa9 2\xc3\x97" "3 \xe2\x80\x9cgame\xe2\x80\x9d\r\n", "Caf\x82 2x3 \"game\""},
        {nullptr, "NEW1.ZIP  Caf\x82 \xb0\xdb\r\n", "Caf\x82 \xb0\xdb"},  // not UTF-8: CP437 as it is
        {"cp437", "NEW1.ZIP  Caf\xc3\xa9\r\n", "Caf\xc3\xa9"},
        {"utf-8", "NEW1.ZIP  \xc3\x80 la carte\r\n", "A la carte"},
        {"cp850", "NEW1.ZIP  Pr\x82sent\x82 \x9e 2\r\n", "Pr\x82sent\x82 x 2"},
        {"latin1", "NEW1.ZIP  Fran\xe7" "ais \xd7\r\n", "Fran\x87" "ais x"},
    };
    // The BBS is built anew for each case, since NEW1.ZIP would already be recorded after the
    // first.
    for (const case_t &c : cases) {
        scratch_dir dir;
        write_bbs(dir);
        dir.write("FILES/MAIN/NEW1.ZIP", "1");
        dir.write("lists/FILES.BBS", c.list_line);
        std::vector<std::string> args{"upload", "1", "--list", "lists/FILES.BBS"};
        // With a null set the option is left out, so the default has to tell the sets apart: 0x82
        // with no lead byte before it is not valid UTF-8, and that line is kept as CP437.
        if (c.set) args.insert(args.end(), {"--charset", c.set});
        const program_result r = run_util(dir.path(), args);
        EXPECT_EQ(r.status, 0) << r.err;
        // A character replaced by a near form, such as À by A or a curly quote by a straight one,
        // does not count as unconverted.
        EXPECT_EQ(r.out.find("unconverted"), std::string::npos) << r.out;
        const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
        ASSERT_FALSE(d.records.empty());
        // The new record stands ahead of GAME.ZIP, and its name is padded to eight characters
        // before the dot.
        EXPECT_EQ(d.records[0].filename(), "NEW1    .ZIP");
        EXPECT_EQ(d.records[0].description(), c.description) << (c.set ? c.set : "auto");
    }
}

// The same upload runs twice in one directory, first dry and then for real. The second run can add
// both files only because the first wrote nothing.
TEST(ambrelutil_upload_charset, characters_without_a_form_are_told_per_file_in_text_and_json) {
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/MAIN/NEW1.ZIP", "1");
    dir.write("FILES/MAIN/NEW2.ZIP", "2");
    // CP866: the Cyrillic of NEW1's continuation line has no CP437 form, its box drawing has.
    dir.write("lists/FILES.BBS", "NEW1.ZIP  Door \xcd\xcd\r\n           | \x8f\xe0\x8f\r\nNEW2.ZIP  Plain\r\n");
    // The text output shows the stored description as UTF-8, so the two 0xCD box characters appear
    // as three bytes each. The continuation line holds three Cyrillic characters but only two
    // different ones, and each is told once.
    program_result r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--charset", "cp866", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "added: area 1 (Main Files): NEW1.ZIP \"Door \xe2\x95\x90\xe2\x95\x90\" (1 extended lines)\n"
              "unconverted: area 1 (Main Files): NEW1.ZIP: U+041F \xd0\x9f, U+0440 \xd1\x80 "
              "(no CP437 form, stored as \"?\")\n"
              "added: area 1 (Main Files): NEW2.ZIP \"Plain\"\n"
              "added 2 files to 1 areas, 0 skipped, 0 duplicates, 0 failed (dry run: nothing written)\n");
    r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS", "--charset", "cp866", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<json> lines = json_lines(r.out);
    // Two added lines, one unconverted line right after the file it belongs to, and the closing
    // summary.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], json::parse(R"({"action":"unconverted","area":1,"area_name":"Main Files","file":"NEW1.ZIP",
                                        "characters":["П","р"]})"));
    // Every character without a form becomes its own question mark, so there are three here
    // against two in the characters list. The space after the bar is kept.
    EXPECT_EQ(lines[0]["extended"], json::parse(R"([" ???"])"));

    // --description is UTF-8 and told the same way.
    scratch_dir other;
    write_bbs(other);
    other.write("FILES/MAIN/NEW3.ZIP", "3");
    // No list is given here: the description goes to the new file found in the area, and the euro
    // sign is the one character without a form.
    r = run_util(other.path(), {"upload", "1", "--description", "Price 5 \xe2\x82\xac"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("unconverted: area 1 (Main Files): NEW3.ZIP: U+20AC \xe2\x82\xac"), std::string::npos) << r.out;
}

// The 58 characters take 116 bytes in UTF-8 but 58 once stored, so the field must be cut after the
// conversion, with " rest" left out of it.
TEST(ambrelutil_upload_charset, widths_are_counted_in_characters) {
    // 58 two-byte characters fill the description field; a byte count would cut inside one.
    scratch_dir dir;
    write_bbs(dir);
    dir.write("FILES/MAIN/NEW1.ZIP", "1");
    std::string text;
    for (int i = 0; i < 58; ++i) text += "\xc3\xa9";  // é
    dir.write("lists/FILES.BBS", "NEW1.ZIP  " + text + " rest\r\n");
    const program_result r = run_util(dir.path(), {"upload", "1", "--list", "lists/FILES.BBS"});
    EXPECT_EQ(r.status, 0) << r.err;
    const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
    ASSERT_FALSE(d.records.empty());
    EXPECT_EQ(d.records[0].description(), std::string(58, '\x82'));
}

TEST(ambrelutil_upload_charset, an_unknown_set_is_a_usage_error) {
    scratch_dir dir;
    write_bbs(dir);
    // Taken before the run, so that the comparison at the end shows the refused command changed
    // nothing on disk.
    const auto before = picture_of(dir.path());
    const program_result r = run_util(dir.path(), {"upload", "1", "--charset", "koi8-r", "--description", "x"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("koi8-r"), std::string::npos) << r.err;
    EXPECT_TRUE(picture_of(dir.path()) == before);
}

}  // namespace

namespace {

// The set must reach text read out of an archive as well as list files. In the default case the
// box corner becomes 0xC9 and the long dash a hyphen.
TEST(ambrelutil_upload_charset, a_description_file_in_an_archive_is_read_in_the_set_too) {
    struct case_t {
        const char *set;
        std::string diz, description;
    } cases[] = {
        {nullptr, "\xe2\x95\x94 Caf\xc3\xa9 tool \xe2\x80\x94 v1\r\n", "\xc9 Caf\x82 tool - v1"},
        {"cp850", "Outil fran\x87" "ais \x9e 2\r\n", "Outil fran\x87" "ais x 2"},
    };
    for (const case_t &c : cases) {
        scratch_dir dir;
        write_bbs(dir);
        dir.write("work/FILE_ID.DIZ", c.diz);
        // The -j option drops the work/ folder from the stored name, so FILE_ID.DIZ stands at the
        // top of the archive.
        ASSERT_EQ(run_program("/usr/bin/zip", {"-q", "-j", dir / "FILES/MAIN/TOOL.ZIP", dir / "work/FILE_ID.DIZ"},
                              dir.path()).status, 0);
        std::vector<std::string> args{"upload", "1", "--diz"};
        if (c.set) args.insert(args.end(), {"--charset", c.set});
        const program_result r = run_util(dir.path(), args);
        EXPECT_EQ(r.status, 0) << r.err;
        const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
        ASSERT_FALSE(d.records.empty());
        EXPECT_EQ(d.records[0].description(), c.description) << (c.set ? c.set : "auto");
    }
}

}  // namespace

namespace {

// Each line is uploaded with and without --strip-codes, which shows that codes go only when asked
// for. The look-alikes must survive both runs: in @XYZ the Y is no hex digit, so it is no colour
// code.
TEST(ambrelutil_upload_codes, strip_codes_takes_each_kind_out_of_lists_and_description_files) {
    struct case_t {
        const char *what;
        std::string line;
        const char *stripped;  // nullptr: no description is left
        const char *kept;      // without --strip-codes
    } cases[] = {
        {"at-x", "@X0FBright@X07 tool", "Bright tool", "@X0FBright@X07 tool"},
        {"pipe", "|14Yellow |07tool", "Yellow tool", "|14Yellow |07tool"},
        {"heart", "\x03" "5Heart\x03" "0 tool", "Heart tool", "\x03" "5Heart\x03" "0 tool"},
        {"ansi", "\x1b[1;31mRed\x1b[0m tool", "Red tool", "\x1b[1;31mRed\x1b[0m tool"},
        {"look-alikes stay", "mail@XYZ.com a|99", "mail@XYZ.com a|99", "mail@XYZ.com a|99"},
        {"nothing but codes", "|07@X0F\x1b[0m", nullptr, "|07@X0F\x1b[0m"},
    };
    for (const case_t &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool strip : {true, false}) {
            scratch_dir dir;
            write_bbs(dir);
            dir.write("FILES/MAIN/NEW1.ZIP", "1");
            dir.write("lists/FILES.BBS", "NEW1.ZIP  " + c.line + "\r\n");
            std::vector<std::string> args{"upload", "1", "--list", "lists/FILES.BBS"};
            if (strip) args.push_back("--strip-codes");
            const program_result r = run_util(dir.path(), args);
            const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
            const char *want = strip ? c.stripped : c.kept;
            if (!want) {
                // Once the codes are gone no description is left, so the file is skipped and
                // GAME.ZIP remains the only record.
                EXPECT_NE(r.out.find("skipped: area 1 (Main Files): NEW1.ZIP"), std::string::npos) << r.out;
                EXPECT_EQ(d.records.size(), 1u);
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(d.records.size(), 2u);
            EXPECT_EQ(d.records[0].description(), want) << strip;
        }
    }

    // A description file's codes go too, and the extended lines' as well.
    scratch_dir dir;
    write_bbs(dir);
    // A code ends after its two digits, even when a letter that could be hex follows: |09Blue
    // leaves Blue, and @X0EYellow leaves Yellow. The first line becomes the description and the
    // second an extended line.
    dir.write("work/FILE_ID.DIZ", "|09Blue |07tool\r\n@X0EYellow line\r\n");
    ASSERT_EQ(run_program("/usr/bin/zip", {"-q", "-j", dir / "FILES/MAIN/TOOL.ZIP", dir / "work/FILE_ID.DIZ"},
                          dir.path()).status, 0);
    const program_result r = run_util(dir.path(), {"upload", "1", "--diz", "--strip-codes", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<json> lines = json_lines(r.out);
    // One added line and the summary; nothing is reported as unconverted.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["description"], "Blue tool");
    EXPECT_EQ(lines[0]["extended"], json::parse(R"(["Yellow line"])"));
}

}  // namespace
