/*
 * Checks how the configuration and the area table are read from disk, how the paths of an area's
 * .dir and .ext files are formed, and how a file's size text depends on its presence. Tests that
 * touch the disk build their own scratch directory, and most make it the current directory so that
 * relative BBS paths lead into it. The scratch directory is declared before the guard that enters
 * it, so the old current directory is restored before the scratch one is destroyed. Presence is
 * asked both through area_file_index and by direct lookup, and the two must agree.
 */
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/names.h"
#include "tests/support/child_process.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Byte k holds (i * 7 + k) modulo 256 before the name is set: area 0 starts 0, 1, 2 and area 1
// starts 7, 8, 9. Records read from a wrong offset or in a wrong order therefore differ.
directory_record area_named(int i) {
    directory_record a;
    for (std::size_t k = 0; k < a.bytes.size(); ++k) a.bytes[k] = static_cast<unsigned char>(i * 7 + k);
    a.set_name("Area " + std::to_string(i));
    return a;
}

TEST(load_config, reads_up_to_5660_bytes_zero_filling_the_rest) {
    scratch_dir dir;
    cwd_guard here(dir.path());
    config_record c;
    c.bytes.fill(0xEE);
    EXPECT_FALSE(load_config(c));

    config_record full;
    for (std::size_t i = 0; i < full.bytes.size(); ++i) full.bytes[i] = static_cast<unsigned char>(i);
    // The file is longer than the record; what lies behind the record must be ignored and must not
    // make the load fail.
    dir.write("config.dat", config_bytes(full) + "trailing bytes");  // any case is found
    ASSERT_TRUE(load_config(c));
    EXPECT_EQ(c.bytes, full.bytes);

    config_record shortened;
    shortened.set_datadir("DATA\\");
    shortened.set_bbs_name("Short");
    // The cut leaves eight bytes of the name field, enough for "Short" and its NUL.
    dir.write("config.dat", config_bytes(shortened).substr(0, 780));  // bbs_name cut after 8 bytes
    ASSERT_TRUE(load_config(c));
    EXPECT_EQ(c.datadir(), "DATA\\");
    EXPECT_EQ(c.bbs_name(), "Short");
    EXPECT_EQ(c.sysop_name(), "");
    // c still holds the pattern of the full load before, so zeros here prove that the loader
    // clears the rest and does not leave old bytes standing. ASSERT stops at the first wrong byte
    // instead of reporting thousands.
    for (std::size_t i = 780; i < c.bytes.size(); ++i) ASSERT_EQ(c.bytes[i], 0) << i;
}

// Run as an ordinary user, whom permission bits bind (root may write any file).
TEST(load_config, file_that_cannot_be_written_counts_as_missing) {
    scratch_dir dir;
    ::chmod(dir.path().c_str(), 0777);
    cwd_guard here(dir.path());
    std::string p = dir.write("CONFIG.DAT", std::string(5660, 'x'));
    // Runs in the child process, so the outcome can only come back as a number: 1 loaded, 0 not.
    auto loads = [] {
        config_record c;
        return load_config(c) ? 1 : 0;
    };
    ::chmod(p.c_str(), 0666);
    // The control for the check below: it shows that the child's user can reach and load the file,
    // so that the 0 which follows is due to the mode alone.
    EXPECT_EQ(in_child(loads, 0, true), 1) << "a writable CONFIG.DAT loads";
    ::chmod(p.c_str(), 0444);
    EXPECT_EQ(in_child(loads, 0, true), 0) << "a read-only CONFIG.DAT counts as missing";
}

TEST(load_area_table, whole_records_only_at_most_64) {
    scratch_dir dir;
    cwd_guard here(dir.path());
    config_record c;
    c.set_datadir("data\\");
    // Starts with three records to show that a failed load empties the table. A missing dirs.dat
    // gives -1, while one that is there but empty gives 0.
    std::vector<directory_record> table(3);
    EXPECT_EQ(load_area_table(c, table), -1);
    EXPECT_TRUE(table.empty());

    std::vector<directory_record> areas;
    for (int i = 0; i < 70; ++i) areas.push_back(area_named(i));
    std::string all = dirs_bytes(areas);

    // 140 bytes are one short of a record and give none; 141 * 3 + 50 = 473 bytes give three, the
    // last 50 being dropped; 70 whole records are cut to 64.
    struct {
        std::size_t bytes;
        int count;
    } cases[] = {{0, 0}, {140, 0}, {141, 1}, {141 * 3 + 50, 3}, {141 * 64, 64}, {141 * 70, 64}};
    for (const auto &k : cases) {
        dir.write("DATA/dirs.dat", all.substr(0, k.bytes));
        ASSERT_EQ(load_area_table(c, table), k.count) << k.bytes;
        // Must hold before the loop below, which indexes the table up to the count.
        ASSERT_EQ(table.size(), static_cast<std::size_t>(k.count));
        for (int i = 0; i < k.count; ++i) EXPECT_EQ(table[i].bytes, areas[i].bytes) << "area " << i;
    }
}

TEST(area_paths, formed_from_datadir_and_filename) {
    config_record c;
    c.set_datadir("C:\\BBS\\DATA\\");
    directory_record a;
    a.set_filename("GAMES");
    EXPECT_EQ(area_dir_path(c, a), "C:\\BBS\\DATA\\GAMES.dir");
    EXPECT_EQ(area_ext_path(c, a), "C:\\BBS\\DATA\\GAMES.ext") << "none there: named after GAMES.dir";
    EXPECT_EQ(dirs_dat_path(c), "C:\\BBS\\DATA\\dirs.dat");
    a.bytes[41 + 8] = 'X';  // a filename slot without a NUL stays within its 9 bytes
    std::memcpy(&a.bytes[41], "ABCDEFGHX", 9);
    EXPECT_EQ(area_dir_path(c, a), "C:\\BBS\\DATA\\ABCDEFGHX.dir");
}

// 123456789 / 1024 is a little over 120563, hence 120564K. The largest value guards against
// overflow: adding 1023 to it in 32 bits before dividing would wrap round and give 0K.
TEST(size_text, kilobytes_rounded_up_or_na) {
    const std::pair<std::uint32_t, const char *> cases[] = {
        {0, "0K"}, {1, "1K"}, {1024, "1K"}, {1025, "2K"}, {2048, "2K"}, {123456789, "120564K"}, {0xFFFFFFFFu, "4194304K"},
    };
    for (const auto &[size, text] : cases) {
        EXPECT_EQ(size_text_of(size, true), text) << size;
        EXPECT_EQ(size_text_of(size, false), "N/A") << size;
    }
}

TEST(size_text, presence_from_the_area_path_with_padded_names) {
    scratch_dir dir;
    cwd_guard here(dir.path());
    dir.write("FILES/doom.zip", "x");
    dir.write("FILES/README", "x");
    dir.mkdir("FILES/FOLDER.ZIP");
    directory_record area;
    area.set_path("files\\");
    area_file_index index(area);
    // The blanks that pad a recorded name are dropped and letter case is ignored, so "DOOM
    // .ZIP" finds doom.zip. A directory of the right name does not count as the file, nor does a
    // blank name.
    struct {
        const char *name;
        const char *text;
    } cases[] = {
        {"DOOM    .ZIP", "2K"}, {"README  .   ", "2K"}, {"FOLDER  .ZIP", "N/A"}, {"GONE    .ZIP", "N/A"},
        {"        .   ", "N/A"},
    };
    for (const auto &k : cases) {
        file_record r;
        r.set_filename(k.name);
        // The size shown comes from the record, not the disk: the files hold one byte, yet 2000
        // gives 2K.
        r.set_size(2000);
        EXPECT_EQ(size_text(area, r), k.text) << k.name;
        EXPECT_EQ(size_text(index, r), k.text) << k.name;
    }
}

// The one-listing answer must equal file_exists on the full name for every
// kind of name and area path.
TEST(area_file_index, agrees_with_file_exists) {
    scratch_dir dir;
    // C: leads to the scratch directory, and Q: is cleared so that a setting in the caller's
    // environment cannot give it a place.
    env_guard drive("AMBREL_DRIVE_C", dir.path().c_str());
    env_guard unmapped("AMBREL_DRIVE_Q", nullptr);
    cwd_guard here(dir.path());
    dir.write("FILES/GAMES/doom.zip", "x");
    dir.write("FILES/GAMES/Tetris.Zip", "x");
    dir.write("FILES/GAMES/NOTES", "x");
    dir.write("FILES/OTHER.ZIP", "x");
    // An area path without its closing backslash, "FILES\\GAMES", followed directly by the name
    // "X.ZIP" spells this file.
    dir.write("FILES/GAMESX.ZIP", "x");
    dir.mkdir("FILES/GAMES/SUB.ZIP");
    std::filesystem::create_symlink("doom.zip", dir / "FILES/GAMES/LINK.ZIP");

    const char *paths[] = {"C:\\FILES\\GAMES\\", "files/games/", "FILES\\GAMES", "FILES\\", "", "Q:\\FILES\\",
                           "C:\\NOWHERE\\", "C:"};
    // Besides padded names there are ones that leave the directory, go down into another or name a
    // directory, where a plain search of one listing could differ from a lookup of the full path.
    const char *names[] = {"DOOM    .ZIP", "TETRIS  .ZIP", "NOTES   .   ", "SUB     .ZIP", "LINK    .ZIP",
                           "MISSING .ZIP", "        .   ", "..\\OTHER.ZIP", "X.ZIP", "doom.zip", "GAMES\\NOTES",
                           "..",           "FILES",         "OTHER.ZIP"};
    for (const char *p : paths) {
        directory_record area;
        area.set_path(p);
        area_file_index index(area);
        for (const char *n : names) {
            // The direct answer: the file of the record's host path, when the
            // name is plain enough to have one.
            const std::optional<std::string> path = area_file_path(area, n);
            // No answers are written down: the direct lookup is the measure for each pair of path
            // and name. A name without a host path counts as absent.
            EXPECT_EQ(index.present(n), path && file_exists(*path)) << "path '" << p << "' name '" << n << "'";
        }
    }
}

}  // namespace

// An existing .EXT file is named as the disk has it; a first one takes the
// name of the area's .dir file on disk, with the extension in the letter
// case of its "dir" (the BBS forms "NAME.ext"); with no .dir either, the
// name the first insertion gives it.
TEST(area_paths, an_ext_file_is_named_after_the_dir_file_on_disk) {
    // A null name on disk means that the file is not created.
    struct row {
        const char *dir_on_disk, *ext_on_disk, *expected;
    } rows[] = {
        {"newup.dir", nullptr, "newup.ext"}, {"NEWUP.dir", nullptr, "NEWUP.ext"}, {"NEWUP.DIR", nullptr, "NEWUP.EXT"},
        {nullptr, nullptr, "NewUp.ext"},     {"newup.dir", "NEWUP.EXT", "NEWUP.EXT"}, {"NEWUP.DIR", "newup.ext", "newup.ext"},
    };
    for (const row &r : rows) {
        // A fresh directory for each row, since a file left from another row in different letter
        // case could be the one found.
        scratch_dir dir;
        config_record c;
        c.set_datadir(dir.path() + "/");
        directory_record a;
        // Its letter case matches none of the names on disk, so the result shows whether the name
        // came from the disk or from the record.
        a.set_filename("NewUp");
        if (r.dir_on_disk) dir.write(r.dir_on_disk, "");
        if (r.ext_on_disk) dir.write(r.ext_on_disk, "");
        EXPECT_EQ(area_ext_path(c, a), dir.path() + "/" + r.expected) << (r.dir_on_disk ? r.dir_on_disk : "no .dir");
    }
}
