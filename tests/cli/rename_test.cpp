// ambrelutil rename, end to end on a small fixture BBS: the record, its
// download file and its extended description take the new name; a name
// another file has, a record that is not there or a name that is not 8.3
// change nothing; --dry-run prints the real run's lines and writes nothing.
#include "app/bbsdata/records.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr std::size_t rec = 144;

// Main Files: GAME.ZIP (with an extended description, flag 0x0800), LOST.ZIP
// not on disk, CAFE.TXT; a stale entry of PLAY.ZIP in the .EXT file.
void write_rename_bbs(const scratch_dir &dir) {
    write_fixture_bbs(dir, "Test BBS",
                      {
                          {"Main Files",
                           "MAIN",
                           0,
                           {{"GAME.ZIP", "A game", 2048}, {"LOST.ZIP", "Not on disk", 10, false}, {"CAFE.TXT", "Cafe", 1}}},
                          {"Games", "GAMES", 0, {{"DOOM.ZIP", "Doom", 1025}}},
                      });
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("PLAY    .ZIP", "stale\r\n") + ext_entry_bytes("GAME    .ZIP", "Game text\r\n"));
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x0800);
    distinct_contents(dir);
}

// The .dir file with record n's name slot (13 bytes) holding `padded`.
std::string renamed_dir(std::string dir, std::size_t n, const std::string &padded) {
    std::string slot = padded;
    slot.resize(13, '\0');
    dir.replace(n * rec, 13, slot);
    return dir;
}

TEST(ambrelutil_rename, the_file_and_its_entry_follow_the_record_and_a_taken_name_changes_nothing) {
    const std::string main = "ambrelutil: error: area 1 (Main Files): ";
    struct row {
        const char *what;
        std::vector<std::string> args;
        int status;
        std::string out, err;  // err: its beginning
        std::size_t record;    // the record renamed (0: nothing changes)
        const char *padded;
    } rows[] = {
        {"with its file", {"rename", "1", "game.zip", "play.zip"}, 0,
         "renamed: area 1 (Main Files): GAME.ZIP to PLAY.ZIP\n", "", 1, "PLAY    .ZIP"},
        {"the area by name, the name padded", {"rename", "MAIN", "GAME    .ZIP", "PLAY.ZIP"}, 0,
         "renamed: area 1 (Main Files): GAME.ZIP to PLAY.ZIP\n", "", 1, "PLAY    .ZIP"},
        {"no file on disk", {"rename", "1", "LOST.ZIP", "found"}, 0,
         "renamed: area 1 (Main Files): LOST.ZIP to FOUND (no file on disk)\n", "", 2, "FOUND   .   "},
        {"dry run", {"rename", "1", "game.zip", "play.zip", "--dry-run"}, 0,
         "renamed: area 1 (Main Files): GAME.ZIP to PLAY.ZIP\ndry run: nothing written\n", "", 0, nullptr},
        {"another file on disk", {"rename", "1", "lost.zip", "cafe.txt"}, 1, "",
         main + "LOST.ZIP: CAFE.TXT already exists in the area; nothing was renamed\n", 0, nullptr},
        {"a file on disk, unrecorded", {"rename", "1", "game.zip", "extra.bin"}, 1, "",
         main + "GAME.ZIP: EXTRA.BIN already exists in the area; nothing was renamed\n", 0, nullptr},
        {"no record of that name", {"rename", "1", "nope.zip", "play.zip"}, 1, "",
         main + "nope.zip: no record of that name\n", 0, nullptr},
        {"a long name", {"rename", "1", "game.zip", "longername.zip"}, 2, "",
         "ambrelutil: error: \"longername.zip\" is not a DOS 8.3 file name\n", 0, nullptr},
        {"a path", {"rename", "1", "game.zip", "..\\game.zip"}, 2, "",
         "ambrelutil: error: \"..\\game.zip\" is not a DOS 8.3 file name\n", 0, nullptr},
        {"no such area", {"rename", "9", "game.zip", "play.zip"}, 2, "", "ambrelutil: error: no area \"9\"", 0, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        scratch_dir dir;
        write_rename_bbs(dir);
        dir.write("FILES/MAIN/EXTRA.BIN", "not recorded");
        const std::string dir_before = read_whole_file(dir / "DATA/MAIN.dir");
        const std::string game = read_whole_file(dir / "FILES/MAIN/GAME.ZIP");
        const auto before = picture_of(dir.path());
        const program_result p = run_util(dir.path(), r.args);
        EXPECT_EQ(p.status, r.status);
        EXPECT_EQ(p.out, r.out);
        EXPECT_EQ(p.err.substr(0, r.err.size()), r.err) << p.err;
        if (!r.record) {
            EXPECT_TRUE(picture_of(dir.path()) == before) << "the BBS changed";
            continue;
        }
        EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.dir"), renamed_dir(dir_before, r.record, r.padded));
        EXPECT_EQ(read_whole_file(dir / "DATA/GAMES.dir"), before.at("DATA/GAMES.dir").bytes);
        if (r.record == 1) {
            EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), ext_entry_bytes("PLAY    .ZIP", "Game text\r\n"));
            EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/GAME.ZIP"));
            EXPECT_EQ(read_whole_file(dir / "FILES/MAIN/PLAY.ZIP"), game);
        } else {
            EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.EXT"), before.at("DATA/MAIN.EXT").bytes);
            EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/FOUND"));
            EXPECT_TRUE(read_whole_file(dir / "FILES/MAIN/GAME.ZIP") == game);
        }
    }
}

}  // namespace
