// ambrelutil check on a BBS with one of every problem, on clean ones, on an
// area whose directory is not there, and the content comparison.
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using nlohmann::json;

// One of every problem check knows (and a few things that are none).
void troubled_bbs(const scratch_dir &dir) {
    // The counts the tests expect come from this list: 6, 2, 3, 2, 0 and 1 records make 14. A
    // fixture_file with false as its fourth value is a record whose file is not put on disk, and
    // the 5u of Short is a header count larger than its two records.
    write_fixture_bbs(
        dir, "Troubled BBS",
        {
            {"Main",
             "MAIN",
             0,
             {
                 {"GAME.ZIP", "flag and entry: sound"},
                 {"LOST.ZIP", "not on disk", 10, false},
                 {"EMPTY.TXT", "zero bytes on disk"},
                 {"NOEXT.ZIP", "flagged, no entry"},
                 {"PLAIN.ZIP", "entry, no flag"},
                 {"README.TXT", "also in Games"},
             }},
            {"Games", "GAMES", 0, {{"README.TXT", "also in Main"}, {"DOOM.ZIP", "same bytes as GAME.ZIP"}}},
            {"CD-ROM", "CDROM", 0, {{"A.ZIP", "a"}, {"B.ZIP", "b"}, {"C.ZIP", "c"}}},
            {"Short", "SHORT", 0, {{"S1.ZIP", "one"}, {"S2.ZIP", "two"}}, fixture_dir::records, 5u},
            {"No Dir", "NODIR", 0, {}, fixture_dir::directory},  // a .dir that is no file; a missing one is an empty area
            {"Bad Path", "BADPATH", 0, {{"X.ZIP", "x", 10, false}}},
        });
    distinct_contents(dir);
    // The particular contents are written after distinct_contents, so that they are what is on
    // disk when check runs.
    write_whole_file(dir / "FILES/MAIN/EMPTY.TXT", "");
    write_whole_file(dir / "FILES/MAIN/STRAY.ZIP", "stray");
    write_whole_file(dir / "FILES/MAIN/FILES.BBS", "a list, never a record");
    write_whole_file(dir / "FILES/MAIN/.hidden", "never a record");
    // Both files hold the same 14 bytes. OTHER.ZIP, below, has 14 bytes too but differs in one, so
    // a comparison that stopped at the size would wrongly put it with them.
    write_whole_file(dir / "FILES/MAIN/GAME.ZIP", "the same bytes");
    write_whole_file(dir / "FILES/GAMES/DOOM.ZIP", "the same bytes");
    write_whole_file(dir / "FILES/GAMES/OTHER.ZIP", "the sam3 bytes");  // same size, other bytes
    // Two ways for a directory to fail: CDROM is gone, while at BADPATH a plain file has the
    // directory's name. They give different findings, directory_missing and directory_unreadable,
    // and neither adds a missing finding for the records of its area.
    std::filesystem::remove_all(dir / "FILES/CDROM");
    std::filesystem::remove_all(dir / "FILES/BADPATH");
    write_whole_file(dir / "FILES/BADPATH", "a file where the directory should be");
    // Records are numbered from 1 here, so 1 is GAME.ZIP and 4 is NOEXT.ZIP. Either bit, 0x0800 or
    // 0x8000, announces an extended description; GAME.ZIP has an entry below and is sound,
    // NOEXT.ZIP has none.
    set_record_flags(dir / "DATA/MAIN.dir", 1, 0x0800);
    set_record_flags(dir / "DATA/MAIN.dir", 4, 0x8000);
    // The order matters: the entry to be damaged comes last, so the three before it can still be
    // read and judged. Two loose bytes follow it.
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("GAME    .ZIP", "fine\r\n") + ext_entry_bytes("PLAIN   .ZIP", "p") +
                                   ext_entry_bytes("GONE    .ZIP", "g") + ext_entry_bytes("BAD     .ZIP", "") +
                                   "\x01\x02");
    // The entry of BAD.ZIP claims 65535 bytes: damaged.
    std::string ext = read_whole_file(dir / "DATA/MAIN.EXT");
    // An entry starts with 13 bytes of name and 2 bytes of length. BAD.ZIP has no text, so its
    // entry is 15 bytes long and begins 15 before the two loose bytes. Its length is at offsets 13
    // and 14, and setting both to 0xFF makes 65535, far more than the file holds.
    const std::size_t bad = ext.size() - 2 - 15;
    ext[bad + 13] = '\xff';
    ext[bad + 14] = '\xff';
    write_whole_file(dir / "DATA/MAIN.EXT", ext);
}

// Keeps the order of the output and any repeats, so callers that don't care about order sort the
// result. The summary line has no "problem" key and is passed over.
std::vector<std::string> problems_of(const std::vector<json> &lines) {
    std::vector<std::string> kinds;
    for (const json &o : lines)
        if (o.contains("problem")) kinds.push_back(o["problem"]);
    return kinds;
}

// Gives the first match; an empty file means any file. value() with a default lets lines without
// these keys, such as the summary, be compared without an exception. The result is null when
// nothing matches and otherwise points into lines, which must outlive it.
const json *find(const std::vector<json> &lines, const std::string &problem, const std::string &file = "") {
    for (const json &o : lines)
        if (o.value("problem", "") == problem && (file.empty() || o.value("file", "") == file)) return &o;
    return nullptr;
}

TEST(ambrelutil_check, one_of_every_problem) {
    scratch_dir dir;
    troubled_bbs(dir);
    program_result r = run_util(dir.path(), {"check", "--json"});
    // Findings give status 3 and are ordinary output: stderr stays empty.
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = json_lines(r.out);
    std::vector<std::string> kinds = problems_of(lines);
    // Sorted, so this comparison fixes which findings there are and how many, not their order.
    // not_recorded is there twice, for STRAY.ZIP and OTHER.ZIP. BAD.ZIP, which has no record
    // either, counts as ext_damaged alone and not also as ext_without_record.
    std::sort(kinds.begin(), kinds.end());
    const std::vector<std::string> expected = {
        "dir_count_beyond", "dir_file_missing", "directory_missing", "directory_unreadable", "duplicate_name",
        "ext_damaged", "ext_without_flag", "ext_without_record", "flag_without_ext", "missing", "not_recorded",
        "not_recorded", "zero_bytes"};
    EXPECT_EQ(kinds, expected);

    const json *o = find(lines, "missing");
    ASSERT_TRUE(o);
    // The whole object is compared once, so an added or lost key shows up. The findings below are
    // checked by the fields that are particular to them.
    EXPECT_EQ(*o, json::parse(R"({"problem":"missing","area":1,"area_name":"Main","file":"LOST.ZIP",
        "message":"missing: area 1 (Main): LOST.ZIP"})"));
    EXPECT_EQ((*find(lines, "zero_bytes"))["file"], "EMPTY.TXT");
    EXPECT_EQ((*find(lines, "not_recorded", "STRAY.ZIP"))["size"], 5);  // FILES.BBS and .hidden are no records
    EXPECT_EQ((*find(lines, "not_recorded", "OTHER.ZIP"))["area"], 2);
    o = find(lines, "duplicate_name");
    EXPECT_EQ((*o)["file"], "README.TXT");
    // The same name in two areas is one finding that lists both areas, not one for each.
    EXPECT_EQ((*o)["areas"], json::parse("[1,2]"));
    // The three records of CD-ROM are told in this single finding. "exists" tells a directory that
    // is gone from one that is there but empty.
    o = find(lines, "directory_missing");
    EXPECT_EQ((*o)["area"], 3);
    EXPECT_EQ((*o)["records"], 3);
    EXPECT_EQ((*o)["exists"], false);
    EXPECT_EQ((*o)["message"], "directory missing (not mounted?): area 3 (CD-ROM): FILES\\CDROM\\ (3 records, no directory)");
    o = find(lines, "directory_unreadable");
    EXPECT_EQ((*o)["area"], 6);
    EXPECT_EQ((*o)["reason"], "Not a directory");
    o = find(lines, "dir_count_beyond");
    // The count is what the header claims, 5, and held is what the length of the file has room
    // for, 2.
    EXPECT_EQ((*o)["area"], 4);
    EXPECT_EQ((*o)["count"], 5);
    EXPECT_EQ((*o)["held"], 2);
    EXPECT_EQ((*o)["path"], "DATA\\SHORT.dir");
    o = find(lines, "dir_file_missing");
    EXPECT_EQ((*o)["area"], 5);
    EXPECT_EQ((*o)["reason"], "Is a directory");
    EXPECT_EQ((*find(lines, "ext_without_record"))["file"], "GONE.ZIP");
    EXPECT_EQ((*find(lines, "ext_without_flag"))["file"], "PLAIN.ZIP");
    EXPECT_EQ((*find(lines, "flag_without_ext"))["file"], "NOEXT.ZIP");
    o = find(lines, "ext_damaged");
    EXPECT_EQ((*o)["length"], 65535);
    EXPECT_EQ((*o)["path"], "DATA\\MAIN.EXT");
    const json &summary = lines.back();
    // The 13 files are counted on disk, listed as records or not: 8 in Main with STRAY.ZIP,
    // FILES.BBS and .hidden among them, 3 in Games and 2 in Short. That they equal the 13 problems
    // is chance.
    EXPECT_EQ(summary, json::parse(R"({"summary":{"areas":6,"records":14,"files":13,"problems":13}})"));

    // The text form: the same findings, a line each, and the summary.
    r = run_util(dir.path(), {"check"});
    EXPECT_EQ(r.status, 3);
    std::vector<std::string> text;
    // The expected text is built from the messages of the JSON run, in their order. The two forms
    // must therefore agree in wording and in sequence, and a finding added to one alone fails
    // here.
    for (const json &l : lines)
        if (l.contains("message")) text.push_back(l["message"]);
    std::string want;
    for (const auto &t : text) want += t + "\n";
    want += "checked 6 areas, 14 records, 13 files: 13 problems\n";
    EXPECT_EQ(r.out, want);
    EXPECT_NE(r.out.find("damaged: area 1 (Main): DATA\\MAIN.EXT: entry for GONE.ZIP has no record\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("damaged: area 4 (Short): DATA\\SHORT.dir: count 5 beyond the 2 records held\n"),
              std::string::npos);

    // With --content the two files of the same bytes, not the one of the same size.
    r = run_util(dir.path(), {"check", "--content", "--json"});
    const auto with_content = json_lines(r.out);
    o = find(with_content, "same_content");
    ASSERT_TRUE(o);
    EXPECT_EQ((*o)["size"], 14);
    EXPECT_EQ((*o)["files"], json::parse(R"([{"area":1,"file":"GAME.ZIP"},{"area":2,"file":"DOOM.ZIP"}])"));
    // One more than the 13 without --content: the pair of equal files is a single finding.
    EXPECT_EQ(problems_of(with_content).size(), 14u);
}

TEST(ambrelutil_check, areas_named_are_the_only_ones_checked) {
    scratch_dir dir;
    troubled_bbs(dir);
    // Areas are named here by their file names in lower case: cdrom finds the area shown as
    // CD-ROM.
    program_result r = run_util(dir.path(), {"check", "short", "cdrom", "--json"});
    EXPECT_EQ(r.status, 3);
    auto lines = json_lines(r.out);
    // Not sorted: short was named first, and its finding is expected first although its area
    // number, 4, is the higher one.
    EXPECT_EQ(problems_of(lines), (std::vector<std::string>{"dir_count_beyond", "directory_missing"}));
    r = run_util(dir.path(), {"check", "2"});
    EXPECT_EQ(r.status, 3);  // OTHER.ZIP has no record
    // README.TXT is also in Main, but Main is not checked in this run, so no duplicate name is
    // told. The three files are README.TXT, DOOM.ZIP and OTHER.ZIP.
    EXPECT_EQ(r.out, "not recorded: area 2 (Games): OTHER.ZIP\nchecked 1 areas, 2 records, 3 files: 1 problems\n");
}

TEST(ambrelutil_check, a_clean_bbs_exits_0) {
    scratch_dir dir;
    write_fixture_bbs(dir, "Clean",
                      {{"Main", "MAIN", 0, {{"A.ZIP", "a"}, {"B.ZIP", "b", 1, true, "b.zip"}}},
                       {"Other", "OTHER", 0, {{"C.ZIP", "c"}}},
                       {"Empty", "EMPTY", 0}});
    distinct_contents(dir);
    // Record 2 is B.ZIP. The flag and the entry written next belong together: either one alone
    // would be a finding and the BBS no longer clean.
    set_record_flags(dir / "DATA/MAIN.dir", 2, 0x8000);
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("B       .ZIP", "more\r\n"));
    // FILE_ID.DIZ has no record and is still no problem, but it is counted, which makes 4 files
    // for 3 records.
    write_whole_file(dir / "FILES/MAIN/FILE_ID.DIZ", "description file");
    for (const char *content : {"", "--content"}) {
        std::vector<std::string> args = {"check"};
        // The empty string stands for a run without the option and must not be passed on as an
        // argument, where it could be taken for the name of an area.
        if (*content) args.push_back(content);
        program_result r = run_util(dir.path(), args);
        EXPECT_EQ(r.status, 0) << content << r.out << r.err;
        EXPECT_EQ(r.out, "checked 3 areas, 3 records, 4 files: no problems\n");
        args.push_back("--json");
        r = run_util(dir.path(), args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "{\"summary\":{\"areas\":3,\"records\":3,\"files\":4,\"problems\":0}}\n");
    }
}

// Colour codes in a description or an extended description are told, one
// finding each; text that only looks like a code is none.
TEST(ambrelutil_check, descriptions_holding_colour_codes_are_told) {
    // B.ZIP holds the near misses: in @XYZ the Y is no hex digit, and |99 is not taken for a
    // colour. E.ZIP has two codes in one description and still gives one finding. Its literal is
    // split because the hex escape would otherwise take in the 5.
    scratch_dir dir;
    write_fixture_bbs(dir, "Codes",
                      {{"Main", "MAIN", 0,
                        {{"A.ZIP", "|14Yellow"},
                         {"B.ZIP", "mail@XYZ.com a|99"},
                         {"C.ZIP", "\x1b[31mred"},
                         {"D.ZIP", "plain"},
                         {"E.ZIP", "\x03" "5heart @X1F"}}}});
    distinct_contents(dir);
    // Records 4 and 2 are D.ZIP and B.ZIP, the two that get entries below. Without the flags check
    // would tell ext_without_flag as well, and the loop expects colour_codes alone.
    set_record_flags(dir / "DATA/MAIN.dir", 4, 0x8000);
    set_record_flags(dir / "DATA/MAIN.dir", 2, 0x8000);
    dir.write("DATA/MAIN.EXT", ext_entry_bytes("D       .ZIP", "@X0Fbright\r\n") +
                                   ext_entry_bytes("B       .ZIP", "no codes | here\r\n"));
    program_result r = run_util(dir.path(), {"check", "--json"});
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto &line : json_lines(r.out))
        if (line.contains("problem")) {
            EXPECT_EQ(line["problem"], "colour_codes") << line.dump();
            // The pair of file and place is what is compared, so a code found in the wrong one of
            // the two descriptions fails the test.
            found.emplace_back(line["file"], line["in"]);
        }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {"A.ZIP", "description"}, {"C.ZIP", "description"}, {"D.ZIP", "extended"},
                         {"E.ZIP", "description"}}));
    r = run_util(dir.path(), {"check", "MAIN"});
    EXPECT_NE(r.out.find("colour codes: area 1 (Main): A.ZIP: in the description\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("colour codes: area 1 (Main): D.ZIP: in the extended description\n"), std::string::npos) << r.out;
}

// A download directory that is gone or empty is one finding, not one per
// record; areas sharing a directory share its files.
TEST(ambrelutil_check, directory_missing_or_empty_is_one_finding) {
    scratch_dir dir;
    std::vector<fixture_file> gone, empty;
    for (int i = 0; i < 500; ++i) {
        const std::string n = std::to_string(i) + ".ZIP";
        // The letters G and E keep the names of the two areas apart. With the same names in both,
        // each would be a duplicate_name finding and hide the two findings looked for.
        gone.push_back({std::string(1, 'G') + n, "d"});
        empty.push_back({std::string(1, 'E') + n, "d"});
    }
    // The two shared areas give one directory in different case. Each has a record for one of its
    // two files, so A.ZIP would be not recorded for area 4, and B.ZIP for area 3, if the paths
    // were not seen as the same place.
    write_fixture_bbs(dir, "Mounts",
                      {{"Gone", "GONE", 0, gone},
                       {"Empty", "EMPTYDIR", 0, empty},
                       {"Shared A", "SHAREA", 0, {{"A.ZIP", "a"}}, fixture_dir::records, {}, "FILES\\SHARED\\"},
                       {"Shared B", "SHAREB", 0, {{"B.ZIP", "b"}}, fixture_dir::records, {}, "files\\shared\\"}});
    std::filesystem::remove_all(dir / "FILES/GONE");
    std::filesystem::remove_all(dir / "FILES/EMPTYDIR");
    // Made again without files: the records of this area meet a directory that exists but holds
    // nothing, the other half of the case.
    dir.mkdir("FILES/EMPTYDIR");
    distinct_contents(dir);
    program_result r = run_util(dir.path(), {"check"});
    EXPECT_EQ(r.status, 3);
    // 500 + 500 + 1 + 1 records make 1002. The files are 2 and not 4, so the shared directory is
    // counted once.
    EXPECT_EQ(r.out,
              "directory missing (not mounted?): area 1 (Gone): FILES\\GONE\\ (500 records, no directory)\n"
              "directory missing (not mounted?): area 2 (Empty): FILES\\EMPTYDIR\\ (500 records, no files)\n"
              "checked 4 areas, 1002 records, 2 files: 2 problems\n");
}

// A stored name that leaves the area's directory (a drive, "..") names no
// file there, even when a file of that very name lies in the directory: the
// record is missing, the file not recorded.
TEST(ambrelutil_check, a_foreign_name_names_no_file) {
    scratch_dir dir;
    write_fixture_bbs(dir, "Foreign", {{"Main", "MAIN", 0, {{"C:X.ZIP", "drive", 10, false}, {"A.ZIP", "a"}}}});
    distinct_contents(dir);
    write_whole_file(dir / "FILES/MAIN/C:X.ZIP", "a file named like the record");
    // The fixture stores a name that is not plain as the blank name: the
    // record gets the drive name itself.
    std::string records = read_whole_file(dir / "DATA/MAIN.dir");
    // The blank name is eight spaces, a dot and three spaces, 12 bytes. The seven characters of
    // the drive name and five zeros fill just that, so the bytes behind it keep their places.
    const std::size_t at = records.find("        .   ");
    ASSERT_NE(at, std::string::npos);
    records.replace(at, 12, std::string("C:X.ZIP") + std::string(5, '\0'));
    write_whole_file(dir / "DATA/MAIN.dir", records);
    program_result r = run_util(dir.path(), {"check", "--json"});
    EXPECT_EQ(r.status, 3) << r.err;
    const auto lines = json_lines(r.out);
    std::vector<std::string> kinds = problems_of(lines);
    std::sort(kinds.begin(), kinds.end());
    // Were the record matched with the file by its bare text, both findings would vanish. A.ZIP,
    // recorded and on disk, shows that ordinary names in the same area still match.
    EXPECT_EQ(kinds, (std::vector<std::string>{"missing", "not_recorded"})) << r.out;
}

// What the BBS reads differently, told and not mended: an area beyond
// max_dirs (only when CONFIG.DAT is long enough and the number is not 0), a
// header without the marker, bytes behind the counted records.
TEST(ambrelutil_check, what_the_bbs_reads_differently_is_told) {
    struct row {
        const char *what;
        std::function<void(const scratch_dir &)> spoil;
        std::vector<std::string> problems;
        std::string line;  // the text form's line of the first problem
    } rows[] = {
        {"max_dirs of 2", [](const scratch_dir &d) {
             std::string c = read_whole_file(d / "CONFIG.DAT");
             // Offset 5632 holds the limit. With 2, the third area lies beyond it and the first
             // two do not.
             c[5632] = 2;
             write_whole_file(d / "CONFIG.DAT", c);
         }, {"beyond_max_dirs"}, "not shown by the BBS: area 3 (Third): beyond its max_dirs of 2"},
        {"max_dirs 0 sets no limit", [](const scratch_dir &) {}, {}, ""},
        {"CONFIG.DAT too short for max_dirs", [](const scratch_dir &d) {
             std::string c = read_whole_file(d / "CONFIG.DAT");
             // The limit of 1 would put areas 2 and 3 beyond it, but the file is then cut to 5632
             // bytes, just before that value. Check must take it as absent and tell nothing.
             c[5632] = 1;
             write_whole_file(d / "CONFIG.DAT", c.substr(0, 5632));
         }, {}, ""},
        {"a header without the marker", [](const scratch_dir &d) {
             std::string b = read_whole_file(d / "DATA/SECOND.dir");
             // One changed byte at the start of record 0 is enough; the count and the records stay
             // as they were.
             b[0] = 'X';
             write_whole_file(d / "DATA/SECOND.dir", b);
         }, {"header_without_marker"},
         "header without marker: area 2 (Second): DATA\\SECOND.dir (the BBS rewrites its record 0)"},
        {"a record behind the count", [](const scratch_dir &d) {
             std::string b = read_whole_file(d / "DATA/MAIN.dir");
             // The low byte of the count goes from 2 to 1 while the file keeps its 3 * 144 = 432
             // bytes. Header and one record take 288, which leaves 144 behind them.
             b[140] = 1;
             write_whole_file(d / "DATA/MAIN.dir", b);
         }, {"records_behind_count"},
         "records behind the count: area 1 (Main): DATA\\MAIN.dir: 144 bytes behind the 1 counted records"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        scratch_dir dir;
        write_fixture_bbs(dir, "Differently",
                          {{"Main", "MAIN", 0, {{"A.ZIP", "a"}, {"B.ZIP", "b"}}},
                           {"Second", "SECOND", 0, {{"C.ZIP", "c"}}},
                           {"Third", "THIRD", 0, {{"D.ZIP", "d"}}}});
        distinct_contents(dir);
        r.spoil(dir);
        // Rows without problems end here and must give a wholly clean run. The continue also keeps
        // the code below from reading problems[0] of an empty vector.
        if (r.problems.empty()) {
            program_result ok = run_util(dir.path(), {"check"});
            EXPECT_EQ(ok.status, 0) << ok.out;
            EXPECT_EQ(ok.out, "checked 3 areas, 4 records, 4 files: no problems\n");
            continue;
        }
        program_result j = run_util(dir.path(), {"check", "--json"});
        EXPECT_EQ(j.status, 3) << j.out << j.err;
        const auto lines = json_lines(j.out);
        std::vector<std::string> kinds = problems_of(lines);
        if (r.problems[0] == "records_behind_count") {  // B.ZIP, behind the count, is then a file no record names
            EXPECT_EQ(kinds, (std::vector<std::string>{"records_behind_count", "not_recorded"})) << j.out;
            const json *o = find(lines, "records_behind_count");
            ASSERT_TRUE(o);
            EXPECT_EQ((*o)["count"], 1);
            EXPECT_EQ((*o)["length"], 3 * 144);
            EXPECT_EQ((*o)["behind"], 144);
            EXPECT_EQ((*o)["path"], "DATA\\MAIN.dir");
        } else {
            EXPECT_EQ(kinds, r.problems) << j.out;
        }
        if (r.problems[0] == "beyond_max_dirs") {
            EXPECT_EQ(lines[0]["max_dirs"], 2);
        }
        program_result t = run_util(dir.path(), {"check"});
        EXPECT_EQ(t.status, 3);
        // Only the first line is compared, since further findings and the summary may follow it.
        EXPECT_EQ(t.out.substr(0, t.out.find('\n')), r.line);
    }
}

}  // namespace

// An area Manage File Areas added has no .dir file until its first upload:
// files lists it as empty, check finds nothing wrong with it, and upload
// creates the file with the BBS's header and the record.
TEST(ambrelutil_new_area, without_a_dir_file_it_lists_checks_and_uploads_as_empty) {
    // The upload is run between two checks, so the test covers the area both before its .dir file
    // exists and after upload has made it.
    scratch_dir dir;
    write_fixture_bbs(dir, "New Area", {{"Main", "MAIN", 0, {{"A.ZIP", "a"}}}, {"New", "NEWUP", 0, {}, fixture_dir::missing}});
    distinct_contents(dir);
    program_result r = run_util(dir.path(), {"files", "2"});
    // A missing .dir file must not be reported as an error, so both the status and stderr are
    // looked at.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = run_util(dir.path(), {"check"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "checked 2 areas, 1 records, 1 files: no problems\n");

    write_whole_file(dir / "FILES/NEWUP/NEW.ZIP", "new bytes");
    std::string dirs = read_whole_file(dir / "DATA/dirs.dat");
    // A record of dirs.dat is 141 bytes long, so the second area's byte 135 is at 276. The
    // fixture's value is replaced so that upload has room for the file.
    dirs[141 + 135] = 10;  // room for files in the new area
    write_whole_file(dir / "DATA/dirs.dat", dirs);
    r = run_util(dir.path(), {"upload", "2", "--description", "The new one"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string made = read_whole_file(dir / "DATA/NEWUP.dir");
    // Header and one record, 288 bytes. This must hold before the slices below are taken, as they
    // reach into the second 144 bytes.
    ASSERT_EQ(made.size(), 2u * 144) << r.out;
    EXPECT_EQ(made.substr(0, 136), std::string("|MARKER|") + std::string(128, '\0'));
    // Both 144-byte pieces have their time at offset 136, so the second one is at 144 + 136 = 280.
    // The times are compared with each other because the test cannot know the time of the upload.
    EXPECT_EQ(made.substr(136, 4), made.substr(144 + 136, 4)) << "the header's time is the record's";
    // The count of 1 with its low byte first. The length 4 is given because the literal holds
    // zeros and would otherwise end after the first byte.
    EXPECT_EQ(made.substr(140, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(made.substr(144, 13), std::string("NEW     .ZIP\0", 13));
    // The last check shows that check accepts the file upload has made: header, count and length
    // agree, and the file on disk now has its record.
    r = run_util(dir.path(), {"check"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}
