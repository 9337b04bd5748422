// ambrelutil describe, end to end on a small fixture BBS: the record's
// description and its extended description change in one plan, the text
// taken as UTF-8 or CP437, a description too long for its field opening
// the extended description; other records and entries keep their bytes; a
// run that is refused or a dry run changes nothing.
#include "app/bbsdata/records.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Bytes in one record of a .dir file. The header fills the first slot of the same size, so record
// n, counted from 1, starts at n * rec: record 2 at byte 288.
constexpr std::size_t rec = 144;

// Main Files: GAME.ZIP with an extended description, CAFE.TXT without one;
// a stale entry of PLAY.ZIP in the .EXT file.
void write_describe_bbs(const scratch_dir &dir) {
    write_fixture_bbs(dir, "Test BBS",
                      {{"Main Files", "MAIN", 0, {{"GAME.ZIP", "A game", 2048}, {"CAFE.TXT", "Cafe", 1}}}});
    // The stale entry stands first, so a change to GAME.ZIP's entry has to carry over the bytes
    // before it. The rows below expect it unchanged, although no record bears its name.
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("PLAY    .ZIP", "stale\r\n") + ext_entry_bytes("GAME    .ZIP", "Game text\r\n"));
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x0800);
}

// Takes the bytes of a .dir file, not its path. Nothing checks the length: the string must hold at
// least (n + 1) * rec bytes, and n = 0 would give the header.
file_record record_at(const std::string &dir, std::size_t n) {
    file_record r;
    std::memcpy(r.bytes.data(), dir.data() + n * rec, rec);
    return r;
}

TEST(ambrelutil_describe, the_description_and_extended_description_change_in_one_plan) {
    const std::string game = "described: area 1 (Main Files): GAME.ZIP: ";
    const std::string cafe = "described: area 1 (Main Files): CAFE.TXT: ";
    const std::string stale = ext_entry_bytes("PLAY    .ZIP", "stale\r\n");
    const std::string game_entry = ext_entry_bytes("GAME    .ZIP", "Game text\r\n");
    // The cut falls between words. The text up to \"fifty-eight\" is 49 characters, and a space
    // with \"characters\" would make 60, beyond the field's 58, so the rest moves to the extended
    // description.
    const std::string long_text = "A description that runs well past the fifty-eight characters of its field";
    std::string twelve;
    for (int i = 1; i <= 12; ++i) twelve += "line " + std::to_string(i) + "\n";
    std::string ten_entry;
    for (int i = 1; i <= 10; ++i) ten_entry += "line " + std::to_string(i) + "\r\n";
    struct row {
        const char *what;
        std::vector<std::string> args;
        // No value means that the run is given no input, while an empty string is an input without
        // text, which removes the entry.
        std::optional<std::string> input;  // standard input
        std::string out;
        std::size_t record;                // the record described (0: nothing changes)
        std::string description;           // its new description
        // Expected state of the extended description flag, which has to agree with whether the
        // .EXT file has an entry for this record.
        bool flagged;
        // Compared as a whole, so it also fixes the order of the entries: a new one for CAFE.TXT
        // goes after those already there.
        std::string ext;                   // the .EXT file after it
    } rows[] = {
        {"a description only", {"describe", "1", "game.zip", "--description", "A  better   game"}, {},
         game + "description \"A better game\"\n", 1, "A better game", true, stale + game_entry},
        {"UTF-8 text becomes CP437", {"describe", "MAIN", "CAFE.TXT", "--description", "Caf\xc3\xa9 cr\xc3\xa8me"}, {},
         cafe + "description \"Caf\xc3\xa9 cr\xc3\xa8me\"\n", 2, "Caf\x82 cr\x8a" "me", false, stale + game_entry},
        {"a long description opens the extended one", {"describe", "1", "cafe.txt", "--description", long_text}, {},
         cafe + "description \"A description that runs well past the fifty-eight\", extended description of 1 line\n", 2,
         "A description that runs well past the fifty-eight", true,
         stale + game_entry + ext_entry_bytes("CAFE    .TXT", "characters of its field\r\n")},
        {"the rest goes before the entry there", {"describe", "1", "game.zip", "--description", long_text}, {},
         game + "description \"A description that runs well past the fifty-eight\", extended description of 2 lines\n", 1,
         "A description that runs well past the fifty-eight", true,
         stale + ext_entry_bytes("GAME    .ZIP", "characters of its field\r\nGame text\r\n")},
        {"an extended description from standard input", {"describe", "1", "game.zip", "--extended", "-"},
         "New one\r\n\xe2\x94\x80 caf\xc3\xa9\n", game + "extended description of 2 lines\n", 1, "A game", true,
         stale + ext_entry_bytes("GAME    .ZIP", "New one\r\n\xc4 caf\x82\r\n")},
        {"CP437 text stays as it is", {"describe", "1", "cafe.txt", "--extended", "-"}, "caf\x82\n",
         cafe + "extended description of 1 line\n", 2, "Cafe", true,
         stale + game_entry + ext_entry_bytes("CAFE    .TXT", "caf\x82\r\n")},
        {"lines past the tenth cut and told", {"describe", "1", "cafe.txt", "--extended", "-"}, twelve,
         cafe + "extended description of 10 lines\n"
                "cut: area 1 (Main Files): CAFE.TXT: 2 lines beyond the extended description's 10 dropped\n",
         2, "Cafe", true, stale + game_entry + ext_entry_bytes("CAFE    .TXT", ten_entry)},
        {"an empty text removes the entry", {"describe", "1", "game.zip", "--extended", "-"}, "",
         game + "extended description removed\n", 1, "A game", false, stale},
        {"the entry cleared", {"describe", "1", "game.zip", "--clear-extended"}, {},
         game + "extended description removed\n", 1, "A game", false, stale},
        {"both at once", {"describe", "1", "game.zip", "--description", "Gone", "--clear-extended"}, {},
         game + "description \"Gone\", extended description removed\n", 1, "Gone", false, stale},
        {"dry run", {"describe", "1", "game.zip", "--clear-extended", "--dry-run"}, {},
         game + "extended description removed\ndry run: nothing written\n", 0, "", false, ""},
    };
    // Each row starts from a fresh BBS, so the rows do not build on each other and may be
    // reordered.
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        scratch_dir dir;
        write_describe_bbs(dir);
        const std::string dir_before = read_whole_file(dir / "DATA/MAIN.dir");
        const auto before = picture_of(dir.path());
        const program_result p = run_util(dir.path(), r.args, r.input);
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.out, r.out);
        // The note about dropped lines is part of the normal output, so standard error stays empty
        // even in that row.
        EXPECT_EQ(p.err, "");
        // The dry run prints the same plan, but files and times must stay as they were; its
        // description and ext fields are not looked at.
        if (!r.record) {
            EXPECT_TRUE(picture_of(dir.path()) == before) << "the BBS changed";
            continue;
        }
        // The record's description and flag change, its other bytes and the
        // other record stay.
        file_record want = record_at(dir_before, r.record);
        // The expected record starts from the old bytes and passes through these two setters
        // alone, so a change to any other field, such as the size or the date, makes the
        // comparison fail.
        want.set_description(r.description);
        want.set_extended_description(r.flagged);
        std::string dir_want = dir_before;
        // Puts the record back into its slot of the old file, so the comparison covers the header
        // and the other record too.
        std::copy(want.bytes.begin(), want.bytes.end(), dir_want.begin() + static_cast<long>(r.record * rec));
        EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.dir"), dir_want);
        EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), r.ext);
    }
}

TEST(ambrelutil_describe, a_refused_run_changes_nothing) {
    const std::string error = "ambrelutil: error: ";
    struct row {
        const char *what;
        std::vector<std::string> args;
        // 2 where the command line itself is at fault, 1 where the record or the text file it
        // names is not found.
        int status;
        std::string err;  // its beginning
    } rows[] = {
        {"nothing to change", {"describe", "1", "game.zip"}, 2, error + "nothing to change"},
        {"no letter or digit", {"describe", "1", "game.zip", "--description", "-- * --"}, 2,
         error + "the description \"-- * --\" holds no letter or digit\n"},
        {"no record of that name", {"describe", "1", "nope.zip", "--description", "x"}, 1,
         error + "area 1 (Main Files): nope.zip: no record of that name\n"},
        {"no such area", {"describe", "9", "game.zip", "--description", "x"}, 2, error + "no area \"9\""},
        {"no such file", {"describe", "1", "game.zip", "--extended", "missing.txt"}, 1, error},
        {"--extended with --clear-extended", {"describe", "1", "game.zip", "--extended", "-", "--clear-extended"}, 2, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        scratch_dir dir;
        write_describe_bbs(dir);
        const auto before = picture_of(dir.path());
        // No input is passed, even for the row with \"--extended -\", which is refused for its
        // pair of options.
        const program_result p = run_util(dir.path(), r.args);
        EXPECT_EQ(p.status, r.status);
        EXPECT_EQ(p.out, "");
        // Needed because an expected beginning may be empty, and that would also match a run that
        // failed without a word.
        EXPECT_FALSE(p.err.empty());
        EXPECT_EQ(p.err.substr(0, r.err.size()), r.err) << p.err;
        // Times are compared as well, so a refused run may not even rewrite a file with the bytes
        // it had.
        EXPECT_TRUE(picture_of(dir.path()) == before) << "the BBS changed";
    }
}

}  // namespace
