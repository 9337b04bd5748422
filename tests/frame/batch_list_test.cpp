// End-to-end runs of the batch master list: the program is started in a
// fixture BBS and its output and list file are compared byte for byte.
#include "run_program.h"
#include "tools/samplebbs/fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

const std::string banner = "Ambrel v1.0\n";
const std::string sep = "=========================================\n";

// What a run prints once both data files were found; errors about the list file follow it. The
// level is echoed as typed, and a blank stands before the line end.
std::string progress(const std::string &path, const std::string &level) {
    return banner + "Creating Master File List: Filename =>" + path + "  DSL =>" + level + " \n";
}

// Every entry under a directory: relative path -> contents ("<dir>" for a
// directory), links under their own names.
std::map<std::string, std::string> tree_of(const std::string &root) {
    std::map<std::string, std::string> t;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(e.path(), root).string();
        if (e.is_symlink()) t[rel] = "<link " + std::filesystem::read_symlink(e.path()).string() + ">";
        else if (e.is_directory()) t[rel] = "<dir>";
        else t[rel] = read_whole_file(e.path());
    }
    return t;
}

// Overwrites bytes of a file in place.
void patch(const std::string &host_path, std::size_t offset, const std::string &bytes) {
    // The file keeps its length only while offset plus the new bytes stay inside it. Near the end
    // replace() would make the file longer, and an offset beyond the end throws.
    std::string all = read_whole_file(host_path);
    all.replace(offset, bytes.size(), bytes);
    write_whole_file(host_path, all);
}

// Runs at level 50, so the area at 50 is listed and the one at 51 is left out, from the total as
// well. The percent signs in names and descriptions have to come out unchanged, which fails if a
// text is used as a format.
TEST(batch_list, edge_cases_byte_for_byte) {
    scratch_dir dir;
    write_fixture_bbs(
        dir, "100% Pure %s BBS",
        {
            {"Files: 50% off %d",
             "MAIN",
             0,
             {
                 {"GAME.ZIP", "Game 100% %s %d", 2048},
                 {"LOST.ZIP", "Not on disk", 5000, false},
                 {"HUGE.ZIP", "Big one", 123456789, true, "huge.zip"},
                 {"README", "CP437 \x82\xb0\xdb\xfe", 1},
                 {"EMPTY.TXT", "Zero bytes", 0, true, "Empty.Txt"},
                 {"FOLDER.ZIP", "A directory in its place", 10, false},
             }},
            {"At Level", "ATLEVEL", 50, {{"A.ZIP", "listed", 1025}}},
            {"Above Level", "ABOVE", 51, {{"B.ZIP", "not listed", 1}}},
            {"Empty Area", "EMPTY", 0},
            {"No Dir File", "NODIR", 0, {}, fixture_dir::missing},
            {"Zero Byte Dir", "ZERO", 0, {}, fixture_dir::empty_file},
            {"Dir Is Folder", "FOLDER", 0, {}, fixture_dir::directory},
            {"Short File", "SHORT", 0, {{"S1.ZIP", "one", 1}, {"S2.ZIP", "two", 1}}, fixture_dir::records, 5u},
            {"Huge Count", "HUGECNT", 0, {{"H.ZIP", "only one", 3000}}, fixture_dir::records, 0xFFFFFFFFu},
            {"NONUL", "NONUL", 0, {{"X.ZIP", "x", 1}}},
        });
    // The fixture left FOLDER.ZIP off the disk, so the name is free for a directory. A directory
    // does not count as the file, and the entry shows N/A.
    dir.mkdir("FILES/MAIN/FOLDER.ZIP");
    // Strings that fill their slots without a NUL: the area name (41 bytes),
    // a file name (13) and a description (59).
    patch(dir / "DATA/dirs.dat", 9 * 141, std::string(41, 'N'));
    // The two slots lie next to each other, so a single write of 13 + 59 bytes fills both. The
    // area has no file of the new name, hence N/A in its line, and the 13th character still has to
    // be printed.
    patch(dir / "DATA/NONUL.dir", 144, "ABCDEFGH.ZIPX" + std::string(59, 'D'));

    program_result r = run_program(ambrel_program, {"50", "MASTER.LST"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, progress("MASTER.LST", "50"));
    // Sizes round up to whole K: 1025 bytes give 2K, 1 byte gives 1K, 0 stays 0K, and 123456789 /
    // 1024 = 120563.3 gives 120564K. The heading shows the stored count, not the entries found:
    // Short File says 5 and lists two, and 0xFFFFFFFF shows as 65535. The total adds up the
    // headings, 6 + 1 + 5 + 65535 + 1 = 65548, and so needs more than 16 bits.
    const std::string expected =
        "BBS Name: 100% Pure %s BBS\n\n"
        "\nFiles: 50% off %d: 6 Files\n" + sep +
        "GAME    .ZIP    2K Game 100% %s %d\n"
        "LOST    .ZIP   N/A Not on disk\n"
        "HUGE    .ZIP 120564K Big one\n"
        "README  .       1K CP437 \x82\xb0\xdb\xfe\n"
        "EMPTY   .TXT    0K Zero bytes\n"
        "FOLDER  .ZIP   N/A A directory in its place\n"
        "\nAt Level: 1 Files\n" + sep +
        "A       .ZIP    2K listed\n"
        "\nEmpty Area: 0 Files\n" + sep +
        "\nNo Dir File: 0 Files\n" + sep +
        "\nZero Byte Dir: 0 Files\n" + sep +
        "\nDir Is Folder: 0 Files\n" + sep +
        "\nShort File: 5 Files\n" + sep +
        "S1      .ZIP    1K one\n"
        "S2      .ZIP    1K two\n"
        "\nHuge Count: 65535 Files\n" + sep +
        "H       .ZIP    3K only one\n"
        "\n" + std::string(41, 'N') + ": 1 Files\n" + sep +
        "ABCDEFGH.ZIPX   N/A " + std::string(59, 'D') + "\n"
        "\nTotal Number of Downloadable Files : 65548\n";
    EXPECT_EQ(read_whole_file(dir / "MASTER.LST"), expected);
}

TEST(batch_list, no_areas_and_partial_records) {
    scratch_dir dir;
    // Without areas the list still has its heading and a total of 0, and the run counts as a
    // success.
    write_fixture_bbs(dir, "Quiet", {});
    program_result r = run_program(ambrel_program, {"255", "L.TXT"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_whole_file(dir / "L.TXT"), "BBS Name: Quiet\n\n\nTotal Number of Downloadable Files : 0\n");

    // One area and 50 bytes of a second: the partial record is ignored.
    write_fixture_bbs(dir, "Partial", {{"Only", "ONLY", 0}, {"Cut", "CUT", 0}});
    std::string dirs = read_whole_file(dir / "DATA/dirs.dat");
    // 141 + 50 = 191 bytes hold one whole record and the start of another. Rounding the number of
    // records up would bring in a second area with a broken record.
    write_whole_file(dir / "DATA/dirs.dat", dirs.substr(0, 141 + 50));
    r = run_program(ambrel_program, {"255", "L.TXT"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_whole_file(dir / "L.TXT"),
              "BBS Name: Partial\n\n\nOnly: 0 Files\n" + sep + "\nTotal Number of Downloadable Files : 0\n");
}

TEST(batch_list, short_config_reads_as_zero_beyond_its_end) {
    scratch_dir dir;
    write_fixture_bbs(dir, "Cut Name BBS", {{"Area", "AREA", 0}});
    // Keep datadir and the first 7 bytes of bbs_name.
    write_whole_file(dir / "CONFIG.DAT", read_whole_file(dir / "CONFIG.DAT").substr(0, 779));
    program_result r = run_program(ambrel_program, {"0", "L.TXT"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_whole_file(dir / "L.TXT"),
              "BBS Name: Cut Nam\n\n\nArea: 0 Files\n" + sep + "\nTotal Number of Downloadable Files : 0\n");
}

// The steps put the data files in place one after another, so each run gets past the check before
// it and meets the next. These errors start with an empty line and come without the progress line.
TEST(batch_list, missing_data_files_fail_with_status_1) {
    scratch_dir dir;
    const std::string config_missing = "\n" + banner + "Ambrel Error: Data File Config.dat not found.\n";
    const std::string dirs_missing = "\n" + banner + "Ambrel Error: Data File Dirs.dat not found.\n";

    program_result r = run_program(ambrel_program, {"10", "L.TXT"}, dir.path());
    EXPECT_EQ(r.out, config_missing);
    EXPECT_EQ(r.status, 1);

    dir.mkdir("CONFIG.DAT");  // a directory is no configuration
    r = run_program(ambrel_program, {"10", "L.TXT"}, dir.path());
    EXPECT_EQ(r.out, config_missing);
    EXPECT_EQ(r.status, 1);
    // The directory has to go first, because the fixture writes a regular file of the same name.
    std::filesystem::remove(dir / "CONFIG.DAT");

    write_fixture_bbs(dir, "X", {});
    std::filesystem::remove(dir / "DATA/dirs.dat");
    r = run_program(ambrel_program, {"10", "L.TXT"}, dir.path());
    EXPECT_EQ(r.out, dirs_missing);
    EXPECT_EQ(r.status, 1);
    // The list may not be created before dirs.dat has been found, or a failed run would leave an
    // empty one behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "L.TXT"));

    // A datadir on a drive that is not mapped: dirs.dat cannot be found.
    config_record c;
    c.set_datadir("Q:\\DATA\\");
    // The configuration is found and readable here, so the failure has to come from the place it
    // names for dirs.dat.
    write_whole_file(dir / "CONFIG.DAT", config_bytes(c));
    r = run_program(ambrel_program, {"10", "L.TXT"}, dir.path(), {{{"AMBREL_DRIVE_Q", ""}}});
    EXPECT_EQ(r.out, dirs_missing);
    EXPECT_EQ(r.status, 1);
}

TEST(batch_list, list_file_that_cannot_be_written) {
    scratch_dir dir;
    // The description alone is longer than the 40 bytes that the last run may write, so that list
    // cannot fit.
    write_fixture_bbs(dir, "X", {{"Area", "AREA", 0, {{"A.ZIP", std::string(50, 'a')}}}});
    dir.mkdir("ALIST.TXT");
    const std::pair<std::string, std::string> cases[] = {
        {"NODIR\\L.TXT", "Ambrel Error: Cannot create list file NODIR\\L.TXT: No such file or directory.\n"},
        {"ALIST.TXT", "Ambrel Error: Cannot create list file ALIST.TXT: Is a directory.\n"},
    };
    for (const auto &[path, error] : cases) {
        program_result r = run_program(ambrel_program, {"255", path}, dir.path());
        // The progress line comes first: the list file is opened only after it was printed. The
        // path in the message is the one typed, with its backslashes.
        EXPECT_EQ(r.out, progress(path, "255") + error);
        EXPECT_EQ(r.status, 1);
    }
    // A list cut short by the file size limit is a failure, not a success;
    // the program runs with SIGXFSZ at its default action, as a shell starts it.
    program_result r = run_program(ambrel_program, {"255", "L.TXT"}, dir.path(), {{}, 40});
    // The default action of SIGXFSZ ends the process, so this message and status 1 appear only if
    // the program keeps the signal from killing it and sees the failed write.
    EXPECT_EQ(r.out, progress("L.TXT", "255") + "Ambrel Error: Cannot write list file L.TXT: File too large.\n");
    EXPECT_EQ(r.status, 1);
}

// A list path that reaches a file of the BBS, by its name, a link or a
// second name, is refused before anything is cut, and the message names the
// BBS file.
TEST(batch_list, a_file_of_the_bbs_is_never_the_list) {
    scratch_dir dir;
    write_fixture_bbs(dir, "X", {{"Area", "A", 0, {{"A.ZIP", std::string(50, 'a')}}}});
    dir.write("DATA/A.EXT", "ext");
    std::filesystem::create_symlink("DATA/A.dir", dir / "LINK.TXT");
    std::filesystem::create_hard_link(dir / "FILES/A/A.ZIP", dir / "SECOND.TXT");
    // A link whose own directory is no area's, to a file of one name that is.
    std::filesystem::create_symlink("FILES/A/A.ZIP", dir / "ZIPLINK.TXT");
    const std::pair<std::string, std::string> cases[] = {
        {"CONFIG.DAT", "CONFIG.DAT"},       {"config.dat", "CONFIG.DAT"},    {"DATA\\dirs.dat", "DATA\\dirs.dat"},
        {"LINK.TXT", "DATA\\A.dir"},       {"DATA\\A.EXT", "DATA\\A.EXT"}, {"FILES\\A\\A.ZIP", "FILES\\A\\A.ZIP"},
        {"SECOND.TXT", "FILES\\A\\A.ZIP"}, {"ZIPLINK.TXT", "FILES\\A\\A.ZIP"},
    };
    for (const auto &[path, bbs_file] : cases) {
        std::map<std::string, std::string> before;
        for (const auto &e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file()) before[e.path()] = read_whole_file(e.path());
        const std::map<std::string, std::string> tree_before = tree_of(dir.path());
        program_result r = run_program(ambrel_program, {"255", path}, dir.path());
        EXPECT_EQ(r.out, progress(path, "255") + "Ambrel Error: Cannot create list file " + path +
                             ": Is the BBS file " + bbs_file + ".\n");
        EXPECT_EQ(r.status, 1) << path;
        for (const auto &[p, bytes] : before) EXPECT_EQ(read_whole_file(p), bytes) << path << ": " << p;
        EXPECT_EQ(tree_of(dir.path()), tree_before) << path << ": a refusal created or changed something";
    }
}

// A list may be created as a new file anywhere, in a download directory as
// well (the sysop's usual place, so callers can download it) and where an
// area's empty path is the current directory; what is refused is an
// existing file of the BBS, a download file not yet recorded among them,
// and the refusal creates nothing.
TEST(batch_list, a_new_list_may_stand_anywhere_an_existing_bbs_file_never) {
    struct bbs_case {
        const char *what;
        std::function<void(const scratch_dir &)> build;
        std::string path;
        std::string bbs_file;  // empty: the list is written
    };
    // Areas MAIN and NEW (FILES\NEW\, holding an upload not yet recorded).
    auto two_areas = [](const scratch_dir &d) {
        write_fixture_bbs(d, "X", {{"Main", "MAIN", 0, {{"A.ZIP", "one", 50}}}, {"New", "NEW", 0, {}, fixture_dir::records, {}, "FILES\\NEW\\"}});
        d.write("FILES/NEW/UPLOAD.ZIP", "not yet recorded");
    };
    // A zero-byte CONFIG.DAT: dirs.dat and the area's .dir in the current
    // directory, the area's path empty (the current directory too).
    auto here = [](const scratch_dir &d) {
        d.write("CONFIG.DAT", "");
        directory_record a;
        a.set_name("Here");
        a.set_filename("HERE");
        d.write("dirs.dat", dirs_bytes({a}));
        dir_header h;
        d.write("HERE.dir", dir_file_bytes(h, {}));
        d.write("notes.txt", "an upload not yet recorded");
        d.mkdir("SUB");
    };
    const bbs_case cases[] = {
        {"new file in a download directory", two_areas, "FILES\\NEW\\ALLFILES.TXT", ""},
        {"new file there, other case", two_areas, "files/new/allfiles.txt", ""},
        {"new file beside CONFIG.DAT", two_areas, "ALLFILES.TXT", ""},
        {"existing download file", two_areas, "FILES\\NEW\\UPLOAD.ZIP", "FILES\\NEW\\UPLOAD.ZIP"},
        {"new file in an empty-path area", here, "master.txt", ""},
        {"new file below it", here, "SUB\\master.txt", ""},
        {"existing file in an empty-path area", here, "notes.txt", "notes.txt"},
        {"dirs.dat in the current directory", here, "dirs.dat", "dirs.dat"},
        {"the .dir in the current directory", here, "HERE.dir", "HERE.dir"},
    };
    for (const bbs_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        c.build(dir);
        const std::map<std::string, std::string> before = tree_of(dir.path());
        program_result r = run_program(ambrel_program, {"255", c.path}, dir.path());
        std::map<std::string, std::string> after = tree_of(dir.path());
        if (c.bbs_file.empty()) {
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(r.out, progress(c.path, "255"));
            std::string host = c.path;
            for (char &ch : host)
                if (ch == '\\') ch = '/';
            if (host.rfind("files/new/", 0) == 0) host = "FILES/NEW/" + host.substr(10);
            ASSERT_TRUE(after.count(host)) << "no list at " << host;
            EXPECT_EQ(after[host].rfind("BBS Name: ", 0), 0u) << after[host];
            after.erase(host);
            EXPECT_EQ(after, before) << "more than the list was written";
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, progress(c.path, "255") + "Ambrel Error: Cannot create list file " + c.path +
                                 ": Is the BBS file " + c.bbs_file + ".\n");
            EXPECT_EQ(after, before) << "a refusal created or changed something";
        }
    }
}

// Devices and pipes are written as they are: a full device fails with its
// own reason, standard output (a pipe here) takes the list.
TEST(batch_list, devices_and_pipes_are_written_as_they_are) {
    scratch_dir dir;
    write_fixture_bbs(dir, "X", {{"Area", "A", 0, {{"A.ZIP", "one", 50}}}});
    // /dev/full refuses each write with "no space left", but not every system has it, so this part
    // runs only where it exists.
    if (std::filesystem::exists("/dev/full")) {
        program_result r = run_program(ambrel_program, {"255", "/dev/full"}, dir.path());
        EXPECT_EQ(r.out, progress("/dev/full", "255") +
                             "Ambrel Error: Cannot write list file /dev/full: No space left on device.\n");
        EXPECT_EQ(r.status, 1);
    }
    const std::string list = "BBS Name: X\n\n\nArea: 1 Files\n" + sep + "A       .ZIP    1K one\n" +
                             "\nTotal Number of Downloadable Files : 1\n";
    program_result r = run_program(ambrel_program, {"255", "/dev/stdout"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // Progress line and list share one pipe here, so the progress text has to be written out
    // before the list starts; left in a buffer, it would come after it.
    EXPECT_EQ(r.out, progress("/dev/stdout", "255") + list);
}

TEST(batch_list, existing_list_is_replaced_and_drives_are_mapped) {
    scratch_dir dir;
    write_fixture_bbs(dir, "Mapped", {{"Area", "AREA", 0, {{"A.ZIP", "present", 100}, {"B.ZIP", "gone", 1, false}}}});
    // The same BBS reached through drive C: from another directory.
    config_record c;
    std::string config = read_whole_file(dir / "CONFIG.DAT");
    // std::copy checks no bounds: the file read may not be longer than the record it is copied
    // into.
    std::copy(config.begin(), config.end(), c.bytes.begin());
    c.set_datadir("c:\\bbs\\data\\");
    dir.write("bbs/CONFIG.DAT", config_bytes(c));
    std::filesystem::rename(dir / "DATA", dir / "bbs/DATA");
    std::filesystem::rename(dir / "FILES", dir / "bbs/Files");
    // With the first configuration gone, the run can only use the one in bbs.
    std::filesystem::remove(dir / "CONFIG.DAT");
    std::string dirs = read_whole_file(dir / "bbs/DATA/dirs.dat");
    directory_record a;
    std::copy(dirs.begin(), dirs.begin() + 141, a.bytes.begin());
    a.set_path("C:\\BBS\\FILES\\AREA\\");
    // The path of the area lies in its record, so moving the files is not enough: the record is
    // rewritten with a path on drive C.
    write_whole_file(dir / "bbs/DATA/dirs.dat", dirs_bytes({a}));
    // At 5000 bytes it is longer than the new list, so any bytes not cut off would show up behind
    // the total.
    dir.write("out/LIST.TXT", std::string(5000, 'o'));  // an old, longer list

    // The program starts in bbs while drive C stands for the directory above it, so
    // C:\OUT\LIST.TXT leads to out/LIST.TXT beside bbs.
    program_result r = run_program(ambrel_program, {"9", "C:\\OUT\\LIST.TXT"}, dir / "bbs",
                                   {{{"AMBREL_DRIVE_C", dir.path()}}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_whole_file(dir / "out/LIST.TXT"), "BBS Name: Mapped\n\n\nArea: 2 Files\n" + sep +
                                                         "A       .ZIP    1K present\n"
                                                         "B       .ZIP   N/A gone\n"
                                                         "\nTotal Number of Downloadable Files : 2\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT/LIST.TXT"));  // the existing entry was taken
}

}  // namespace
