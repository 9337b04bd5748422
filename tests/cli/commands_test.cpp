// ambrelutil's read-only commands run end to end on small fixture BBSes:
// their output, JSON read back field by field, exit statuses and messages,
// and the BBS left exactly as it was.
#include "app/cli/list_files.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using nlohmann::json;

// Two areas with extended descriptions, CP437 text and a missing file.
void small_bbs(const scratch_dir &dir) {
    // The tests below lean on these exact values. The sizes sit at rounding edges: 2048 shows as
    // 2K, while 1 and 1025 round up to 1K and 2K. LOST.ZIP has a record but no file on disk,
    // DOOM.ZIP lies there in lower case, and the 20 of the second area is the level needed to list
    // it.
    write_fixture_bbs(dir, "Test BBS",
                      {
                          {"Main Files",
                           "MAIN",
                           0,
                           {
                               {"GAME.ZIP", "A game", 2048},
                               {"LOST.ZIP", "Not on disk", 5000, false},
                               {"CAFE.TXT", "Caf\x82 \xb0\xdb", 1},
                           }},
                          {"Games \x8e", "GAMES", 20, {{"DOOM.ZIP", "Doom", 1025, true, "doom.zip"}}},
                      });
    // The entry in MAIN.EXT and the flag in the record are separate data, so a fixture has to set
    // both. The entry is keyed by the padded form of the name, eight characters, a dot and three.
    // Record 1 is GAME.ZIP, and 0x0800 is the bit that the JSON shows as extended_flag.
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("GAME    .ZIP", "First line\r\nSecond \x82\r\n"));
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x0800);
    // Has to follow write_fixture_bbs, whose files it rewrites. Each non-empty file then holds its
    // own path, so its length on disk need not match its record any more; the 2048 expected for
    // GAME.ZIP below is the record's size.
    distinct_contents(dir);
}

TEST(ambrelutil_areas, text_and_json) {
    scratch_dir dir;
    small_bbs(dir);
    program_result r = run_util(dir.path(), {"areas"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The name is stored in CP437 and printed in UTF-8, so the single byte \x8e turns into
    // \xc3\x84. The file count is that of the records: Main Files shows 3 although LOST.ZIP is not
    // on disk.
    EXPECT_EQ(r.out,
              " No Name                                      Files   Max DSL Path\n"
              "  1 Main Files                                   3     0   0 FILES\\MAIN\\\n"
              "  2 Games \xc3\x84                                      1     0  20 FILES\\GAMES\\\n");
    r = run_util(dir.path(), {"areas", "--json"});
    EXPECT_EQ(r.status, 0);
    const auto lines = json_lines(r.out);
    // The lines are indexed next, and a vector does not check its index, so a wrong count has to
    // end the test here.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], json::parse(R"({"number":1,"name":"Main Files","filename":"MAIN","files":3,
        "max_files":0,"dsl":0,"path":"FILES\\MAIN\\"})"));
    EXPECT_EQ(lines[1]["name"], "Games \xc3\x84");
    EXPECT_EQ(lines[1]["dsl"], 20);
    EXPECT_EQ(lines[1]["files"], 1);
}

TEST(ambrelutil_files, every_way_of_naming_an_area_and_both_forms) {
    scratch_dir dir;
    small_bbs(dir);
    const std::string expected =
        "GAME    .ZIP    2K 01/01/96     0 A game\n"
        "                                  | First line\n"
        "                                  | Second \xc3\xa9\n"
        "LOST    .ZIP   N/A 01/01/96     0 Not on disk\n"
        "CAFE    .TXT    1K 01/01/96     0 Caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x88\n";
    // An area answers to its number, its name or its file name, the last two without regard to
    // case. The listing must be the same whichever was used.
    for (const char *name : {"1", "main files", "MAIN FILES", "main", "Main"}) {
        program_result r = run_util(dir.path(), {"files", name});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(r.out, expected) << name;
    }
    // The second area's full name ends in a CP437 letter, so GAMES can match only its file name.
    program_result r = run_util(dir.path(), {"files", "GAMES", "--json"});
    EXPECT_EQ(r.status, 0);
    auto lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["file"], "DOOM.ZIP");  // on disk as doom.zip
    EXPECT_EQ(lines[0]["present"], true);
    // 1025 bytes are one more than 1K, so the size rounds up to 2K.
    EXPECT_EQ(lines[0]["size_text"], "2K");

    r = run_util(dir.path(), {"files", "1", "--json"});
    lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], json::parse(R"({"area":1,"number":1,"name":"GAME    .ZIP","file":"GAME.ZIP","size":2048,
        "size_text":"2K","present":true,"date":"01/01/96","downloads":0,"uploader":"Test Sysop #1",
        "upload_time":820454400,"extended_flag":true,"description":"A game",
        "extended":["First line","Second \u00e9"]})"));
    // For a file that is not on disk the text form of the size becomes N/A, but the number keeps
    // the record's 5000, so a reader of the JSON loses nothing.
    EXPECT_EQ(lines[1]["present"], false);
    EXPECT_EQ(lines[1]["size_text"], "N/A");
    EXPECT_EQ(lines[1]["size"], 5000);
    // A record without an extended description still has the key, with an empty array and not
    // null.
    EXPECT_EQ(lines[1]["extended"], json::array());
    EXPECT_EQ(lines[2]["description"], "Caf\u00e9 \u2591\u2588");
}

TEST(ambrelutil_export, master_list_text_is_the_batch_list_and_utf8_and_json_follow_it) {
    scratch_dir dir;
    small_bbs(dir);
    // The levels lie on both sides of the 20 that the second area needs: 0 is below it, 20 just
    // reaches it, and 255 is well above.
    for (const char *level : {"0", "20", "255"}) {
        // ambrel itself writes the reference list that the exports are compared with, so without
        // it the rest of the round has nothing to say and the test stops.
        ASSERT_EQ(run_program(ambrel_program, {level, "BATCH.LST"}, dir.path()).status, 0);
        const std::string batch = read_whole_file(dir / "BATCH.LST");
        // No --format is given here, so this also fixes text as the default; the next run asks for
        // it by name and writes to standard output through "-".
        program_result r = run_util(dir.path(), {"export", "master", level, dir / "out.txt"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_whole_file(dir / "out.txt"), batch) << level;
        r = run_util(dir.path(), {"export", "master", level, "-", "--format", "text"});
        EXPECT_EQ(r.out, batch);
        r = run_util(dir.path(), {"export", "master", level, "-", "--format", "utf8"});
        // The expected UTF-8 is made from the batch list by replacing the four CP437 bytes that
        // the fixture uses. Another non-ASCII character in small_bbs needs its own pair here, or
        // this comparison fails.
        std::string converted = batch;
        for (auto [from, to] : {std::pair<std::string, std::string>{"\x82", "\xc3\xa9"}, {"\xb0", "\xe2\x96\x91"},
                                {"\xdb", "\xe2\x96\x88"}, {"\x8e", "\xc3\x84"}})
            for (std::size_t at; (at = converted.find(from)) != std::string::npos;) converted.replace(at, 1, to);
        EXPECT_EQ(r.out, converted) << level;
    }
    program_result r = run_util(dir.path(), {"export", "master", "10", "-", "--format", "json"});
    EXPECT_EQ(r.status, 0);
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["bbs_name"], "Test BBS");
    EXPECT_EQ(doc["level"], 10);
    // The total covers the areas that the level may see, and it counts LOST.ZIP although that file
    // is missing.
    EXPECT_EQ(doc["total"], 3);
    ASSERT_EQ(doc["areas"].size(), 1u);  // Games needs level 20
    const json &area = doc["areas"][0];
    EXPECT_EQ(area["number"], 1);
    EXPECT_EQ(area["files"], 3);
    ASSERT_EQ(area["records"].size(), 3u);
    EXPECT_EQ(area["records"][0], json::parse(R"({"name":"GAME    .ZIP","file":"GAME.ZIP","size":2048,
        "size_text":"2K","present":true,"description":"A game"})"));
    EXPECT_EQ(area["records"][1]["size_text"], "N/A");
}

TEST(ambrelutil_export, lists_per_area_read_back_into_the_records) {
    scratch_dir dir;
    small_bbs(dir);
    // The directory is made beforehand because export list does not create it; the last run of
    // this test shows the error for one that is missing.
    const std::string out = dir.mkdir("lists");
    // Taken before the first export, so that a list written into a download directory would show
    // up as a new file there.
    const auto downloads = picture_of(dir / "FILES");
    program_result r = run_util(dir.path(), {"export", "list", "files-bbs", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + out + "/MAIN.BBS: 3 entries of area 1\nwrote " + out +
                         "/GAMES.BBS: 1 entries of area 2\n");
    const std::string main_bbs = read_whole_file(out + "/MAIN.BBS");
    // Lists keep the CP437 bytes as stored, \x82 included, where the files command converts them.
    // Lines end in CRLF, and an extended line is marked by a bar after the indent.
    EXPECT_EQ(main_bbs,
              "GAME.ZIP     A game\r\n             |First line\r\n             |Second \x82\r\n"
              "LOST.ZIP     Not on disk\r\nCAFE.TXT     Caf\x82 \xb0\xdb\r\n");
    // Reading the text back with the program's own reader shows that the bar lines return as
    // extended lines of the entry above them, not as entries of their own.
    const list_contents back = read_files_bbs(main_bbs);
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.entries[0], (list_entry{"GAME.ZIP", "A game", {"First line", "Second \x82"}, 0, {}}));
    EXPECT_EQ(back.entries[1], (list_entry{"LOST.ZIP", "Not on disk", {}, 0, {}}));  // missing files are listed too
    EXPECT_EQ(back.entries[2], (list_entry{"CAFE.TXT", "Caf\x82 \xb0\xdb", {}, 0, {}}));

    // With an area named, just that one is exported, which is why MAIN.ION must not appear. The
    // extension follows the format: .BBS before, .ION here.
    r = run_util(dir.path(), {"export", "list", "descript-ion", "games", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_whole_file(out + "/GAMES.ION"), "DOOM.ZIP Doom\r\n");
    EXPECT_FALSE(std::filesystem::exists(out + "/MAIN.ION"));
    EXPECT_TRUE(picture_of(dir / "FILES") == downloads);  // nothing went into the download directories

    r = run_util(dir.path(), {"export", "list", "files-bbs", "--out", dir / "none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ambrelutil: error: " + (dir / "none") + ": cannot write into: No such file or directory\n");
}

// Every command on the BBS, then every file's bytes and time compared.
TEST(ambrelutil_read_only, no_command_changes_the_bbs) {
    // Output goes to a second directory, since an export written inside the BBS would itself count
    // as a change.
    scratch_dir dir, elsewhere;
    small_bbs(dir);
    // Gives the second area an entry too, without setting its record's flag here.
    dir.write("DATA/GAMES.EXT", ext_entry_bytes("DOOM    .ZIP", "x"));
    // Must come after the last fixture write, because the picture holds modification times as well
    // as bytes.
    const auto before = picture_of(dir.path());
    const std::vector<std::vector<std::string>> runs = {
        {"areas"}, {"areas", "--json"}, {"files", "1"}, {"files", "2", "--json"},
        {"export", "master", "255", elsewhere / "m.txt"}, {"export", "master", "255", elsewhere / "m.json", "--format", "json"},
        {"export", "list", "files-bbs", "--out", elsewhere.path()}, {"export", "list", "descript-ion", "--out", elsewhere.path()},
        {"check"}, {"check", "--content", "--json"}, {"check", "1"},
        {"export", "html", "--out", elsewhere / "web", "--link-relative"},
    };
    for (const auto &args : runs) {
        program_result r = run_util(dir.path(), args);
        // Status 3 passes beside 0, but 1 and 2 do not: they go with errors in the cases below,
        // and a command that stopped early would prove nothing about leaving the BBS alone.
        EXPECT_TRUE(r.status == 0 || r.status == 3) << args[0] << " " << r.status << r.err;
    }
    const auto after = picture_of(dir.path());
    // Equal counts, together with finding each old path below, mean that no file was added or
    // removed.
    EXPECT_EQ(before.size(), after.size());
    for (const auto &[path, picture] : before) {
        auto it = after.find(path);
        ASSERT_NE(it, after.end()) << path;
        // Rewriting a file with the same bytes fails as well, through its time. Directories are in
        // the picture too, so a temporary file made and deleted inside one can show as a change of
        // that directory's time.
        EXPECT_TRUE(it->second == picture) << path << " changed";
    }
}

// One run and what it must give. The texts are searched for anywhere in the output, so an empty
// one accepts whatever was printed. The html test further down uses the same type but looks at the
// status and standard error alone.
struct status_case {
    std::vector<std::string> args;
    int status;
    std::string out_has;  // in standard output
    std::string err_has;  // in standard error
};

TEST(ambrelutil_program, exit_statuses_and_messages) {
    scratch_dir dir;
    small_bbs(dir);
    // Opening a fifo for reading normally waits until somebody writes to it. The upload case below
    // expects an error instead, so the kind of file has to be found out without such a wait.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Status 2 stands for a command line that cannot be used, including an area that does not
    // exist, and 1 for a run that failed on a file or directory. The cases share one BBS and run
    // in order, so a new one must leave it usable for those after it.
    const std::vector<status_case> cases = {
        {{"--version"}, 0, "ambrelutil 1.0.0\n", ""},
        {{"--help"}, 0, "Usage: ambrelutil [OPTIONS] SUBCOMMAND", ""},
        {{"check", "--help"}, 0, "Usage: ambrelutil check [OPTIONS] [AREA...]", ""},
        {{"export", "master", "--help"}, 0, "Usage: ambrelutil export master [OPTIONS] LEVEL FILE", ""},
        {{}, 2, "", "ambrelutil: error: "},
        {{"frobnicate"}, 2, "", "Usage: ambrelutil [OPTIONS] SUBCOMMAND"},
        {{"files"}, 2, "", "Usage: ambrelutil files [OPTIONS] AREA"},
        {{"files", "9"}, 2, "", "ambrelutil: error: no area \"9\""},
        {{"check", "1", "nosuch"}, 2, "", "Usage: ambrelutil check"},
        {{"export", "master", "256", "x"}, 2, "", "Usage: ambrelutil export master"},
        {{"export", "master", "1", "x", "--format", "pdf"}, 2, "", "ambrelutil: error: "},
        {{"export", "list", "zip", "--out", "."}, 2, "", "Usage: ambrelutil export list"},
        {{"areas", "--bogus"}, 2, "", "Usage: ambrelutil areas"},
        {{"--bbs", dir / "nothere", "areas"}, 1, "", "ambrelutil: error: " + (dir / "nothere") + ": cannot change into"},
        {{"--bbs", dir / "DATA", "areas"}, 1, "",
         "ambrelutil: error: CONFIG.DAT: cannot open for reading and writing: No such file or directory\n"},
        {{"export", "master", "1", dir / "nodir/x.txt"}, 1, "",
         "ambrelutil: error: " + (dir / "nodir/x.txt") + ": cannot create: No such file or directory\n"},
        // What stands in a file's place is named for what it is.
        {{"export", "master", "255", "/dev/full"}, 1, "",
         "ambrelutil: error: /dev/full: cannot write: No space left on device\n"},
        {{"upload", "1", "--list", dir / "fifo"}, 1, "",
         "ambrelutil: error: " + (dir / "fifo") + ": cannot open: is not a regular file\n"},
        {{"upload", "1", "--list", "/dev/zero"}, 1, "", "ambrelutil: error: /dev/zero: cannot open: is not a regular file\n"},
        {{"upload", "1", "--list", "/dev/null"}, 1, "", "ambrelutil: error: /dev/null: cannot open: is not a regular file\n"},
        {{"upload", "1", "--list", dir / "DATA"}, 1, "",
         "ambrelutil: error: " + (dir / "DATA") + ": cannot open: Is a directory\n"},
    };
    for (const auto &c : cases) {
        program_result r = run_util(dir.path(), c.args);
        std::string args;
        for (const auto &a : c.args) args += a + " ";
        EXPECT_EQ(r.status, c.status) << args << r.err;
        EXPECT_NE(r.out.find(c.out_has), std::string::npos) << args << ": " << r.out;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << args << ": " << r.err;
        // A successful run must keep standard error empty, which the search above cannot show.
        if (c.status == 0) {
            EXPECT_EQ(r.err, "") << args;
        }
    }
    // An area's .dir missing: an empty area (a new one has none until its
    // first upload), which files lists without a word; areas shows "-".
    // One that is no file fails naming it.
    std::filesystem::remove(dir / "DATA/GAMES.dir");
    program_result r = run_util(dir.path(), {"files", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A directory in the place of the .dir file is an error, unlike a missing one, so the two must
    // be told apart when opening fails.
    std::filesystem::create_directory(dir / "DATA/GAMES.dir");
    r = run_util(dir.path(), {"files", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Searching backwards from position 0 makes this a test of the beginning; the system's reason
    // after the colon is left open.
    EXPECT_EQ(r.err.rfind("ambrelutil: error: DATA\\GAMES.dir: cannot open: ", 0), 0u) << r.err;
    // Back to the missing file, for which the JSON gives null, so that it is not mistaken for an
    // area with a count of 0.
    std::filesystem::remove(dir / "DATA/GAMES.dir");
    r = run_util(dir.path(), {"areas", "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(json_lines(r.out).at(1)["files"].is_null());
    // dirs.dat missing: the file is named.
    std::filesystem::remove(dir / "DATA/dirs.dat");
    r = run_util(dir.path(), {"areas"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ambrelutil: error: DATA\\dirs.dat: cannot open: No such file or directory\n");
}

// --bbs names the BBS; paths on the command line stay those of the
// directory the program was started in.
TEST(ambrelutil_program, bbs_option_and_paths_of_the_starting_directory) {
    scratch_dir dir;
    small_bbs(dir);
    const std::string start = dir.mkdir("start");
    // Both paths are relative to start: \"..\" leads to the BBS, and list.txt must land in start.
    // Were it resolved after the change into the BBS, it would appear in dir, which the third
    // check rules out.
    program_result r = run_util(start, {"--bbs", "..", "export", "master", "255", "list.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(start + "/list.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "list.txt"));
    r = run_util(start, {"--bbs", dir.path(), "files", "main"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("GAME    .ZIP    2K"), std::string::npos);  // FILES\MAIN\ taken from the BBS's directory
}

}  // namespace

namespace {

// export html end to end: the pages in place and the line that says so,
// the usage errors, and a directory that is no export left alone.
TEST(ambrelutil_export, html_pages_into_a_directory_and_what_it_refuses) {
    scratch_dir dir, elsewhere;
    small_bbs(dir);
    program_result r = run_util(dir.path(), {"export", "html", "--out", elsewhere / "web", "--title", "My <BBS>"});
    // The pages are read next, so a failed export ends the test here. The web directory did not
    // exist before, so this export creates its own, unlike export list.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("wrote " + (elsewhere / "web") + ": "), std::string::npos) << r.out;
    const std::string index = read_whole_file(elsewhere / "web/index.html");
    // The title comes from the command line and has to be escaped, or <BBS> would be read as a
    // tag.
    EXPECT_NE(index.find("<h1>My &lt;BBS&gt;</h1>"), std::string::npos);
    EXPECT_NE(index.find("href=\"area-1.html\""), std::string::npos);
    for (const char *name : {"new.html", "stats.html", "ambrel.css", "ambrel.js", "area-1.html"})
        EXPECT_TRUE(std::filesystem::exists(elsewhere / ("web/" + std::string(name)))) << name;

    // The first five are refused as usage errors, for an option's value, a pair of options or an
    // unknown area. The last has a valid command line but points at a directory holding other
    // files, so it fails with 1.
    const status_case cases[] = {
        {{"export", "html", "--out", elsewhere / "w2", "--link-base", "javascript:alert(1)//"}, 2, "", "--link-base"},
        {{"export", "html", "--out", elsewhere / "w2", "--link-base", "x/", "--link-relative"}, 2, "", "excludes"},
        {{"export", "html", "--out", elsewhere / "w2", "--codes", "blink"}, 2, "", "--codes"},
        {{"export", "html", "--out", elsewhere / "w2", "--new-days", "0"}, 2, "", "--new-days"},
        {{"export", "html", "--out", elsewhere / "w2", "NO-SUCH-AREA"}, 2, "", "NO-SUCH-AREA"},
        {{"export", "html", "--out", dir.path()}, 1, "", "other files than an export"},
    };
    for (const status_case &c : cases) {
        program_result got = run_util(dir.path(), c.args);
        EXPECT_EQ(got.status, c.status) << c.args.back() << got.err;
        EXPECT_NE(got.err.find(c.err_has), std::string::npos) << got.err;
    }
    // The refusals come before the output directory is made, so none of them leaves an empty w2
    // behind.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "w2"));
    // The BBS directory was the target of the last case; its files must still be there.
    EXPECT_TRUE(std::filesystem::exists(dir / "CONFIG.DAT"));
}

}  // namespace
