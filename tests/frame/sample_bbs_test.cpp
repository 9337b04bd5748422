// The sample BBS generator: what it writes, and the batch list over it
// compared with a list built here independently from the same files.
#include "app/archive_desc/desc_map.h"
#include "app/archive_desc/desc_reader.h"
#include "app/bbsdata/records.h"
#include "run_program.h"
#include "tools/samplebbs/scratch_dir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Reads the generated BBS back from its raw files and checks the programs against that reading.
// Each test runs the generator in its own scratch directory. Most then call read_sample, which
// loads CONFIG.DAT, follows its data directory to dirs.dat, and opens one .dir per area, with
// records_of cutting the bytes into fixed-size records. Recorded names are blank-padded and disk
// names may be in either case, so plain and disk_names bring both to one form before they are
// compared.
template <typename Record> std::vector<Record> records_of(const std::string &bytes, std::size_t skip = 0) {
    std::vector<Record> out;
    // A tail shorter than one record is dropped silently, so read_sample compares the number of
    // records with the header's count.
    for (std::size_t off = skip; off + Record::image_size <= bytes.size(); off += Record::image_size) {
        Record r;
        std::copy_n(bytes.begin() + static_cast<long>(off), Record::image_size, r.bytes.begin());
        out.push_back(r);
    }
    return out;
}

// Only the separators change; letter case and a trailing separator are kept. read_sample relies on
// the latter, as it appends "dirs.dat" straight to the result: "DATA\" gives root + "/DATA/".
std::string host_dir_of(const std::string &root, std::string_view bbs_path) {
    std::string p(bbs_path);
    for (char &c : p)
        if (c == '\\') c = '/';
    return root + "/" + p;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, so a char above 0x7F has to pass through unsigned
    // char first.
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Upper-case names of the regular files in a directory.
std::set<std::string> disk_names(const std::string &dir) {
    std::set<std::string> out;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out.insert(upper(e.path().filename().string()));
    return out;
}

// Turns a padded record name into the form a disk name has: "ONE     .ZIP" gives "ONE.ZIP", and a
// name with a blank extension, "README  .   ", first gives "README." and then loses the dot.
std::string plain(std::string_view padded) {
    std::string out;
    for (char c : padded)
        if (c != ' ') out += c;
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

struct sample_area {
    directory_record area;
    dir_header header;
    std::vector<file_record> files;
};

// Fills config for the caller and returns the areas in dirs.dat order. The checks are EXPECT ones
// because ASSERT cannot be used in a function that returns a value.
std::vector<sample_area> read_sample(const std::string &root, config_record &config) {
    std::string cfg = read_whole_file(root + "/CONFIG.DAT");
    EXPECT_EQ(cfg.size(), config_record::image_size);
    // The size check above does not stop the function, so the copy is limited to the shorter of
    // file and record.
    std::copy_n(cfg.begin(), std::min(cfg.size(), config.bytes.size()), config.bytes.begin());
    std::string data = host_dir_of(root, config.datadir());
    std::vector<sample_area> out;
    for (const auto &a : records_of<directory_record>(read_whole_file(data + "dirs.dat"))) {
        sample_area s;
        s.area = a;
        std::string dir = read_whole_file(data + std::string(a.filename()) + ".dir");
        EXPECT_GE(dir.size(), dir_record_size);
        std::copy_n(dir.begin(), dir_record_size, s.header.bytes.begin());
        // The header takes up the first dir_record_size bytes, so the file records start right
        // behind it.
        s.files = records_of<file_record>(dir, dir_record_size);
        EXPECT_EQ(s.files.size(), s.header.file_count());
        out.push_back(s);
    }
    return out;
}

TEST(sample_bbs, realistic_contents) {
    scratch_dir dir;
    ASSERT_EQ(run_program(samplebbs_program, {"bbs"}, dir.path()).status, 0);
    std::string root = dir / "bbs";
    config_record config;
    auto areas = read_sample(root, config);
    EXPECT_EQ(config.bbs_name(), "Harbour Lights BBS");
    // Compares the name with its own upper-case form, which demands capitals without fixing the
    // name itself.
    EXPECT_EQ(config.sysop_name(), upper(std::string(config.sysop_name())));
    EXPECT_EQ(config.archiver(0).extension(), "ZIP");
    EXPECT_EQ(config.archiver(0).list_command(), "unzip -l %1");
    EXPECT_TRUE(fs::is_directory(host_dir_of(root, config.temp_dir())));
    EXPECT_TRUE(fs::is_directory(host_dir_of(root, config.default_path())));

    ASSERT_EQ(areas.size(), 6u);
    std::set<int> levels;
    // missing counts records without a file on disk, present those with one, and waiting the files
    // on disk that no record names. extended covers present records only, since a missing one
    // leaves the loop early.
    int missing = 0, present = 0, waiting = 0, extended = 0, zips_checked = 0;
    for (const auto &s : areas) {
        levels.insert(s.area.dsl());
        std::string path = host_dir_of(root, s.area.path());
        auto on_disk = disk_names(path);
        std::set<std::string> recorded;
        for (const auto &f : s.files) {
            std::string name = plain(f.filename());
            recorded.insert(name);
            if (!on_disk.count(name)) {
                ++missing;
                continue;
            }
            ++present;
            // disk_names keeps only upper-case names, so the directory is walked again to find the
            // file under its real spelling.
            for (const auto &e : fs::directory_iterator(path)) {
                if (upper(e.path().filename().string()) != name) continue;
                EXPECT_EQ(fs::file_size(e.path()), f.size()) << name;
                // At most three archives are tested, and none where /usr/bin/unzip is not
                // installed; the test can still pass there.
                if (name.size() > 4 && name.substr(name.size() - 4) == ".ZIP" && zips_checked < 3 &&
                    fs::exists("/usr/bin/unzip")) {
                    std::string cmd = "/usr/bin/unzip -tqq '" + e.path().string() + "' >/dev/null 2>&1";
                    EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
                    ++zips_checked;
                }
            }
            if (f.has_extended_description()) ++extended;
        }
        for (const auto &n : on_disk) waiting += recorded.count(n) ? 0 : 1;
    }
    EXPECT_GE(levels.size(), 5u);
    EXPECT_GT(missing, 0);
    EXPECT_GT(present, 20);
    EXPECT_GT(waiting, 3);
    EXPECT_GT(extended, 0);
}

// The demo shows the archive description: real archivers for four types,
// and waiting archives in New Uploads that carry a FILE_ID.DIZ.
TEST(sample_bbs, archivers_and_description_files) {
    scratch_dir dir;
    ASSERT_EQ(run_program(samplebbs_program, {"bbs"}, dir.path()).status, 0);
    std::string root = dir / "bbs";
    config_record config;
    read_sample(root, config);
    // "7Z " keeps its blank because the extension is compared with its padding. The loop below
    // runs to archiver_count, so a larger count needs more rows here.
    const char *const want[4][3] = {{"ZIP", "unzip -o -qq %1", "unzip -l %1"},
                                    {"ARJ", "arj e -y %1", "arj l %1"},
                                    {"7Z ", "7z e -y %1", "7z l %1"},
                                    {"LZH", "lha e %1", "lha l %1"}};
    for (int i = 0; i < config_record::archiver_count; ++i) {
        EXPECT_EQ(config.archiver(i).extension(), want[i][0]) << i;
        EXPECT_EQ(config.archiver(i).extract_command(), want[i][1]) << i;
        EXPECT_EQ(config.archiver(i).list_command(), want[i][2]) << i;
    }
    const desc_read fonts = read_archive_desc(root + "/FILES/NEW/fonts.zip");
    ASSERT_EQ(fonts.status, desc_status::found);
    const auto fields = desc_fields_of(fonts.text);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->description, "FONTS 2.0 - 40 bitmap fonts for VGA text mode");
    EXPECT_EQ(fields->extended,
              "Includes a loader TSR and a font editor.\r\nFreeware from the Harbour Lights crew.\r\n");
    EXPECT_EQ(read_archive_desc(root + "/FILES/NEW/UPDATE.ZIP").status, desc_status::none);
}

// Each name, recorded or waiting on disk, stands in one area only, and once.
TEST(sample_bbs, every_file_in_one_area) {
    scratch_dir dir;
    ASSERT_EQ(run_program(samplebbs_program, {"bbs"}, dir.path()).status, 0);
    std::string root = dir / "bbs";
    config_record config;
    std::map<std::string, std::string> area_of;
    int names = 0;
    for (const auto &s : read_sample(root, config)) {
        // Starts from the disk names and adds the recorded ones; being a set, it counts a file
        // that is both only once.
        std::set<std::string> here = disk_names(host_dir_of(root, s.area.path()));
        std::set<std::string> recorded;
        for (const auto &f : s.files) {
            EXPECT_TRUE(recorded.insert(plain(f.filename())).second) << f.filename() << " twice in " << s.area.name();
            here.insert(plain(f.filename()));
        }
        for (const std::string &n : here) {
            ++names;
            // emplace leaves an existing entry alone, so on a clash it->second still names the
            // area that had the file first.
            const auto [it, fresh] = area_of.emplace(n, s.area.name());
            EXPECT_TRUE(fresh) << n << " in " << it->second << " and in " << s.area.name();
        }
    }
    EXPECT_GT(names, 40);
}

TEST(sample_bbs, same_bytes_every_time) {
    scratch_dir dir;
    ASSERT_EQ(run_program(samplebbs_program, {"one"}, dir.path()).status, 0);
    ASSERT_EQ(run_program(samplebbs_program, {"two"}, dir.path()).status, 0);
    std::map<std::string, std::string> one, two;
    for (auto *m : {&one, &two}) {
        std::string base = dir / (m == &one ? "one" : "two");
        for (const auto &e : fs::recursive_directory_iterator(base))
            if (e.is_regular_file()) (*m)[fs::relative(e.path(), base).string()] = read_whole_file(e.path().string());
    }
    // Without this, two empty trees would compare equal and pass.
    EXPECT_GT(one.size(), 40u);
    // A plain comparison keeps file contents out of the failure message, which EXPECT_EQ would
    // print.
    EXPECT_TRUE(one == two);
}

TEST(sample_bbs, batch_list_matches_an_independent_reading) {
    scratch_dir dir;
    ASSERT_EQ(run_program(samplebbs_program, {"bbs"}, dir.path()).status, 0);
    std::string root = dir / "bbs";
    program_result r = run_program(ambrel_program, {"20", "FILES.LST"}, root);
    ASSERT_EQ(r.status, 0) << r.out;

    config_record config;
    auto areas = read_sample(root, config);
    std::string expected = "BBS Name: " + std::string(config.bbs_name()) + "\n\n";
    unsigned total = 0;
    for (const auto &s : areas) {
        // An area at level 20 is listed; one above it is left out of both the text and the total.
        if (s.area.dsl() > 20) continue;
        expected += '\n';
        expected += s.area.name();
        expected += ": " + std::to_string(s.files.size()) + " Files\n";
        expected += std::string(41, '=') + "\n";
        total += static_cast<unsigned>(s.files.size());
        auto on_disk = disk_names(host_dir_of(root, s.area.path()));
        for (const auto &f : s.files) {
            // Sizes round up to whole K: 1024 bytes give 2047 / 1024 = 1K, 1025 give 2048 / 1024 =
            // 2K. A recorded file that is not on disk shows N/A.
            std::string size = on_disk.count(plain(f.filename())) ? std::to_string((f.size() + 1023) / 1024) + "K" : "N/A";
            char row[128];
            // Only the name and the right-aligned size go through the fixed buffer; the
            // description is appended separately, so its length cannot cut the row.
            std::snprintf(row, sizeof row, "%s %5s ", std::string(f.filename()).c_str(), size.c_str());
            expected += row;
            expected += f.description();
            expected += '\n';
        }
    }
    expected += "\nTotal Number of Downloadable Files : " + std::to_string(total) + "\n";
    EXPECT_EQ(read_whole_file(root + "/FILES.LST"), expected);
}

TEST(sample_bbs, large_mode_sizes) {
    scratch_dir dir;
    ASSERT_EQ(run_program(samplebbs_program, {"--areas", "3", "--records", "200", "--present", "50", "big"}, dir.path())
                  .status,
              0);
    config_record config;
    auto areas = read_sample(dir / "big", config);
    ASSERT_EQ(areas.size(), 3u);
    for (const auto &s : areas) {
        EXPECT_EQ(s.files.size(), 200u);
        auto on_disk = disk_names(host_dir_of(dir / "big", s.area.path()));
        // The files on disk need only fall between 61 and 139, a wide band around half of the 200
        // records.
        EXPECT_GT(on_disk.size(), 60u);
        EXPECT_LT(on_disk.size(), 140u);
    }
    // Too many areas and a missing target directory must both end in a non-zero status.
    EXPECT_NE(run_program(samplebbs_program, {"--areas", "65", "x"}, dir.path()).status, 0);
    EXPECT_NE(run_program(samplebbs_program, {}, dir.path()).status, 0);
}

}  // namespace
