// ambrelutil move and delete with DOS masks besides names, and their --json:
// a mask takes every record it matches that no earlier argument took, a
// mask that takes none is told like a missing name, and the JSON objects
// carry the area, its name and the stored plain name.
#include "app/bbsdata/records.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using json = nlohmann::json;

// Main: GAME.ZIP (extended description), SAME.ZIP twice, CAFE.TXT,
// TAKEN.ZIP, LOST.ZIP not on disk; Games: DOOM.ZIP and TAKEN.ZIP, room for 10.
void write_mask_bbs(const scratch_dir &dir) {
    write_fixture_bbs(dir, "Test BBS",
                      {
                          {"Main Files",
                           "MAIN",
                           0,
                           {{"GAME.ZIP", "A game", 2048, true, "", "Game text\r\n"},
                            {"SAME.ZIP", "First same"},
                            {"CAFE.TXT", "Cafe", 1},
                            {"SAME.ZIP", "Second same"},
                            {"TAKEN.ZIP", "Here too"},
                            {"LOST.ZIP", "Not on disk", 10, false}}},
                          {"Games", "GAMES", 0, {{"DOOM.ZIP", "Doom", 1025}, {"TAKEN.ZIP", "Taken"}}},
                      });
    std::string all = read_whole_file(dir / "DATA/dirs.dat");
    // The Games record is the second in dirs.dat, so its bytes begin one image_size in. These two
    // hold the room for files, low byte first: 10 and 0 make 10. They are overwritten in place, so
    // the file keeps its size.
    all[directory_record::image_size + 135] = 10;
    all[directory_record::image_size + 136] = 0;
    write_whole_file(dir / "DATA/dirs.dat", all);
}

TEST(ambrelutil_masks, move_and_delete_take_every_record_a_mask_matches) {
    const std::string main = "area 1 (Main Files): ";
    const std::string error = "ambrelutil: error: " + main;
    struct row {
        const char *what;
        std::vector<std::string> args;
        int status;
        std::string out, err;  // err: its beginning (a usage error adds the usage)
        // Names are compared as stored, padded to eight characters before the dot, while the
        // output shows them plain: "GAME    .ZIP" against GAME.ZIP. Their order counts too.
        std::vector<std::string> main_left, games;  // names after the run (empty games: unchanged)
    } rows[] = {
        {"a mask takes both records of a name", {"delete", "1", "S*.ZIP"}, 0,
         "deleted: " + main + "SAME.ZIP\ndeleted: " + main + "SAME.ZIP\n", "",
         {"GAME    .ZIP", "CAFE    .TXT", "TAKEN   .ZIP", "LOST    .ZIP"}, {}},
        {"? matches one character, any case", {"delete", "1", "?ame.zip"}, 0,
         "deleted: " + main + "GAME.ZIP\ndeleted: " + main + "SAME.ZIP\ndeleted: " + main + "SAME.ZIP\n", "",
         {"CAFE    .TXT", "TAKEN   .ZIP", "LOST    .ZIP"}, {}},
        {"a name takes its record before a later mask", {"delete", "1", "game.zip", "G*.ZIP", "*.TXT"}, 1,
         "deleted: " + main + "GAME.ZIP\ndeleted: " + main + "CAFE.TXT\n", error + "G*.ZIP: no record matches\n",
         {"SAME    .ZIP", "SAME    .ZIP", "TAKEN   .ZIP", "LOST    .ZIP"}, {}},
        {"*.* takes every record", {"delete", "1", "*.*"}, 0,
         "deleted: " + main + "GAME.ZIP\ndeleted: " + main + "SAME.ZIP\ndeleted: " + main + "CAFE.TXT\ndeleted: " +
             main + "SAME.ZIP\ndeleted: " + main + "TAKEN.ZIP\ndeleted: " + main + "LOST.ZIP\n",
         "", {}, {}},
        {"a mask that matches nothing", {"delete", "1", "X*.*"}, 1, "", error + "X*.*: no record matches\n",
         {"GAME    .ZIP", "SAME    .ZIP", "CAFE    .TXT", "SAME    .ZIP", "TAKEN   .ZIP", "LOST    .ZIP"}, {}},
        {"a mask with a path", {"delete", "1", "..\\*.ZIP"}, 2, "",
         "ambrelutil: error: mask \"..\\*.ZIP\": a mask names files of the area's own directory (no path, no drive)\n",
         {"GAME    .ZIP", "SAME    .ZIP", "CAFE    .TXT", "SAME    .ZIP", "TAKEN   .ZIP", "LOST    .ZIP"}, {}},
        {"move: what the target has stays", {"move", "1", "*.ZIP", "--to", "2"}, 0,
         "skipped: " + main + "SAME.ZIP: already in area 2 (Games)\n"
         "skipped: " + main + "TAKEN.ZIP: already in area 2 (Games)\n"
         "moved: " + main + "GAME.ZIP to area 2 (Games)\n"
         "moved: " + main + "SAME.ZIP to area 2 (Games)\n"
         "moved: " + main + "LOST.ZIP to area 2 (Games) (no file on disk)\n",
         "", {"CAFE    .TXT", "SAME    .ZIP", "TAKEN   .ZIP"},
         {"LOST    .ZIP", "SAME    .ZIP", "GAME    .ZIP", "DOOM    .ZIP", "TAKEN   .ZIP"}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // A new BBS for each row, since the deletes and moves change it.
        scratch_dir dir;
        write_mask_bbs(dir);
        const std::string games_before = read_whole_file(dir / "DATA/GAMES.dir");
        const program_result p = run_util(dir.path(), r.args);
        EXPECT_EQ(p.status, r.status);
        EXPECT_EQ(p.out, r.out);
        // An empty expected text would match anything here, so the next line asks that the error
        // output be empty exactly when no error is expected.
        EXPECT_EQ(p.err.substr(0, r.err.size()), r.err);
        EXPECT_EQ(r.err.empty(), p.err.empty()) << p.err;
        EXPECT_EQ(names_of(dir_of(dir / "DATA/MAIN.dir")), r.main_left);
        // Without a list of names the run must not have touched the target at all, so the whole
        // file is compared byte for byte.
        if (r.games.empty())
            EXPECT_EQ(read_whole_file(dir / "DATA/GAMES.dir"), games_before);
        else
            EXPECT_EQ(names_of(dir_of(dir / "DATA/GAMES.dir")), r.games);
    }
}

TEST(ambrelutil_masks, json_tells_each_file_and_a_summary) {
    // Both sides are parsed JSON, so spacing and the order of keys don't matter, but the order of
    // the lines does.
    const auto object = [](const char *text) { return json::parse(text); };
    struct row {
        const char *what;
        std::vector<std::string> args;
        int status;
        // Lines follow the output, not the arguments: the skip and the missing name precede the
        // move that G*.ZIP asked for first. "argument" repeats what was typed, "file" gives the
        // stored name. "disk" is there in the row with --disk and absent from the plain delete; a
        // file already missing is no failure, so LOST.ZIP counts as deleted and the status stays
        // 0. A dry run also says "deleted" and is told apart by dry_run in the summary.
        std::vector<json> lines;
    } rows[] = {
        {"move",
         {"move", "1", "G*.ZIP", "taken.zip", "nope.zip", "--to", "2", "--json"},
         1,
         {object(R"({"action":"skipped","area":1,"area_name":"Main Files","file":"TAKEN.ZIP","reason":"exists","to":2})"),
          object(R"({"action":"not_found","area":1,"area_name":"Main Files","argument":"nope.zip"})"),
          object(R"({"action":"moved","area":1,"area_name":"Main Files","file":"GAME.ZIP","to":2,"to_name":"Games",
                    "on_disk":true})"),
          object(R"({"summary":{"moved":1,"skipped":1,"failed":0,"not_found":1,"dry_run":false}})")}},
        {"delete with --disk, dry run",
         {"delete", "1", "*.TXT", "lost.zip", "--disk", "--json", "--dry-run"},
         0,
         {object(R"({"action":"deleted","area":1,"area_name":"Main Files","file":"CAFE.TXT","disk":"deleted"})"),
          object(R"({"action":"deleted","area":1,"area_name":"Main Files","file":"LOST.ZIP","disk":"missing"})"),
          object(R"({"summary":{"deleted":2,"failed":0,"not_found":0,"dry_run":true}})")}},
        {"delete",
         {"delete", "1", "c*.*", "--json"},
         0,
         {object(R"({"action":"deleted","area":1,"area_name":"Main Files","file":"CAFE.TXT"})"),
          object(R"({"summary":{"deleted":1,"failed":0,"not_found":0,"dry_run":false}})")}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        scratch_dir dir;
        write_mask_bbs(dir);
        const program_result p = run_util(dir.path(), r.args);
        EXPECT_EQ(p.status, r.status) << p.err;
        // Comparing the whole vectors also catches a line too many or too few.
        EXPECT_EQ(json_lines(p.out), r.lines);
    }
}

}  // namespace
