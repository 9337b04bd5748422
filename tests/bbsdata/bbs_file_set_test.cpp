// The one check every list and report goes through (open_list_file): a new
// file may be created anywhere, an existing file of the BBS is refused by
// name, through a link or by a second name, and a refusal creates and
// changes nothing.
#include "app/bbsdata/bbs_file_set.h"

#include "tests/support/throwaway_bbs.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> tree_of(const fs::path &root) {
    std::map<std::string, std::string> t;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        if (e.is_symlink()) t[rel] = "<link " + fs::read_symlink(e.path()).string() + ">";
        else if (e.is_directory()) t[rel] = "<dir>";
        else t[rel] = read_whole_file(e.path().string());
    }
    return t;
}

// Area MAIN in FILES/MAIN with a recorded download file and one not yet
// recorded; area NEW in FILES/NEW, empty; links and a second name beside
// CONFIG.DAT.
struct two_areas : throwaway_bbs {
    two_areas() {
        add_area("MAIN", "Main");
        add_area("NEW", "New");
        write_config();
        write_dirs_dat();
        write_dir(areas[0], 1, {make_file_record("A.ZIP", "one", "SYSOP", 3, 0)});
        write_ext(areas[0], "ext");
        write_dir(areas[1], 0, {});
        put_file(areas[0], "A.ZIP", "zip");
        put_file(areas[0], "UPLOAD.ZIP", "unrecorded");
        write("OTHER.TXT", "an old list");
        fs::create_symlink("DATA/MAIN.dir", at("DIRLINK.TXT"));
        fs::create_symlink("CONFIG.DAT", at("CONFIGLINK.TXT"));
        fs::create_symlink("FILES/MAIN/UPLOAD.ZIP", at("UPLOADLINK.TXT"));
        fs::create_symlink("OTHER.TXT", at("OTHERLINK.TXT"));
        fs::create_symlink("NOWHERE/X", at("DANGLING.TXT"));
        fs::create_hard_link(at("DATA/dirs.dat"), at("SECOND.TXT"));
        fs::create_directories(at("ADIR"));
    }
};

TEST(open_list_file, creates_new_files_anywhere_and_refuses_existing_bbs_files) {
    struct target {
        const char *path;     // BBS path
        const char *refused;  // the BBS file it is; nullptr: it opens
        int error = 0;        // errno when it neither opens nor is refused
    };
    const target targets[] = {
        {"CONFIG.DAT", "CONFIG.DAT"},
        {"config.dat", "CONFIG.DAT"},
        {"DATA\\dirs.dat", "DATA\\dirs.dat"},
        {"DATA\\MAIN.dir", "DATA\\MAIN.dir"},
        {"DATA\\MAIN.EXT", "DATA\\MAIN.ext"},  // the name its first write gets
        {"FILES\\MAIN\\A.ZIP", "FILES\\MAIN\\A.ZIP"},
        {"FILES\\MAIN\\UPLOAD.ZIP", "FILES\\MAIN\\UPLOAD.ZIP"},
        {"DIRLINK.TXT", "DATA\\MAIN.dir"},
        {"CONFIGLINK.TXT", "CONFIG.DAT"},
        {"UPLOADLINK.TXT", "FILES\\MAIN\\UPLOAD.ZIP"},
        {"SECOND.TXT", "DATA\\dirs.dat"},
        {"FILES\\NEW\\ALLFILES.TXT", nullptr},
        {"FILES\\MAIN\\NEW.TXT", nullptr},
        {"DATA\\LIST.TXT", nullptr},
        {"OTHER.TXT", nullptr},
        {"OTHERLINK.TXT", nullptr},
        {"DANGLING.TXT", nullptr, EEXIST},
        {"ADIR", nullptr, EISDIR},
        {"NODIR\\X.TXT", nullptr, ENOENT},
    };
    for (const target &t : targets) {
        SCOPED_TRACE(t.path);
        two_areas bbs;
        cwd_guard in(bbs.root.string());
        const std::map<std::string, std::string> before = tree_of(bbs.root);
        list_file opened = open_list_file(t.path, bbs.config, bbs.areas);
        const bool is_open = opened.file.is_open();
        opened.file = pf_file();
        std::map<std::string, std::string> after = tree_of(bbs.root);
        if (t.refused) {
            EXPECT_FALSE(is_open);
            EXPECT_EQ(opened.bbs_file.value_or("(none)"), t.refused);
            EXPECT_EQ(after, before) << "a refusal created or changed something";
        } else if (t.error) {
            EXPECT_FALSE(is_open);
            EXPECT_FALSE(opened.bbs_file);
            EXPECT_EQ(opened.error, t.error);
            EXPECT_EQ(after, before);
        } else {
            EXPECT_TRUE(is_open) << "errno " << opened.error;
            EXPECT_FALSE(opened.bbs_file);
            // The file opened stands empty at its place (through a link to
            // a file that is no BBS file: the file it leads to); nothing
            // else changed.
            std::string host = t.path;
            for (char &c : host)
                if (c == '\\') c = '/';
            if (host == "OTHERLINK.TXT") host = "OTHER.TXT";
            ASSERT_TRUE(after.count(host));
            EXPECT_EQ(after[host], "");
            after[host] = before.count(host) ? before.at(host) : "";
            if (!before.count(host)) after.erase(host);
            EXPECT_EQ(after, before);
        }
    }
}

// Devices are written as they are and are no BBS file.
TEST(open_list_file, a_device_opens_as_it_is) {
    two_areas bbs;
    cwd_guard in(bbs.root.string());
    list_file opened = open_list_file_host("/dev/null", bbs.config, bbs.areas);
    EXPECT_TRUE(opened.file.is_open());
    EXPECT_FALSE(opened.bbs_file);
    // The host form refuses as the BBS form does.
    list_file config = open_list_file_host((bbs.root / "CONFIG.DAT").string(), bbs.config, bbs.areas);
    EXPECT_FALSE(config.file.is_open());
    EXPECT_EQ(config.bbs_file.value_or("(none)"), "CONFIG.DAT");
    EXPECT_EQ(bbs_file_at_host((bbs.root / "UPLOADLINK.TXT").string(), bbs.config, bbs.areas).value_or("(none)"),
              "FILES\\MAIN\\UPLOAD.ZIP");
    EXPECT_FALSE(bbs_file_at_host((bbs.root / "FILES/NEW/ALLFILES.TXT").string(), bbs.config, bbs.areas));
}

}  // namespace
