// The menu's file operations on a BBS whose dirs.dat, .dir and .EXT files
// hold any bytes, driven by any keys: change information, delete, move,
// sort (one area and all), upload (one area and all), with the hot keys N, S
// and F in every list. Each returns with every window gone, uses the window
// library only as it may, and leaves no temporary file among the BBS files.
//
// The BBS lives in the scratch directory and stays there: the areas' paths
// and file names are set by this target, and the separators and drive
// colons of the records' file names are replaced, since the operations
// delete and copy the files those names name. A download file may be a
// link out of every area: what it points to stays as it was. Items that
// write where a typed path says (the two reports, new areas) and those that
// start child programs (virus scan, shell, archive view) are left out here.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/sandbox.h"
#include "fuzz/support/screen.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/hotkeys.h"
#include "app/fileops/new_files.h"
#include "app/fileops/search.h"
#include "app/frame/operations.h"
#include "platform/bbs_lock.h"
#include "window/device/headless.h"

namespace {

constexpr int area_slots = 3;

// Names in a directory that begin with "." (the safe writer's temporaries).
int hidden_entries(const std::string &dir) {
    int n = 0;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d)) {
            const std::string name = e->d_name;
            n += name[0] == '.' && name != "." && name != ".." && name != pf_lock_file_name;
        }
        ::closedir(d);
    }
    return n;
}

// Record names that stay inside their area's directory.
void confine_names(std::string &dir) {
    for (std::size_t at = dir_record_size; at + dir_record_size <= dir.size(); at += dir_record_size)
        for (std::size_t i = 0; i < 13; ++i) {
            char &c = dir[at + i];
            if (c == '\\' || c == '/' || c == ':') c = '_';
        }
}

}  // namespace

AMBREL_FUZZ_TARGET(menu_operations) {
    ::setenv("AMBREL_JOURNAL", "off", 1);  // the data directory must hold only BBS files afterwards
    fuzz_input in(data, size);
    static const int16_t items[] = {1, 4, 6, 7, 8, 9, 10};
    const int16_t item = items[in.u8() % 7];
    // The top bit: each area's FILE.ZIP is a link to a file outside every
    // area, which no operation may write or remove (a move onto it, a
    // delete of it, a copy through it).
    const std::uint8_t shape = in.u8();
    const int areas_used = 1 + shape % area_slots;
    const bool links = (shape & 0x80) != 0;

    const std::string root = fuzz_sandbox() + "bbs/", data_dir = root + "DATA/";
    fuzz_remove_tree(root);  // nothing of an earlier input's run may stay
    ::mkdir(root.c_str(), 0700);
    ::mkdir(data_dir.c_str(), 0700);
    ::mkdir((root + "TEMP/").c_str(), 0700);
    std::string dirs;
    std::vector<directory_record> table(64);
    for (int a = 0; a < areas_used; ++a) {
        directory_record &area = table[std::size_t(a)];
        const std::string fields = in.bytes(directory_record::image_size);
        std::copy(fields.begin(), fields.end(), area.bytes.begin());
        const std::string name = "A" + std::to_string(a);
        area.set_filename(name);
        area.set_path(root + name + "/");
        dirs.append(reinterpret_cast<const char *>(area.bytes.data()), directory_record::image_size);

        const std::string files = root + name + "/";
        ::mkdir(files.c_str(), 0700);
        for (const char *f : {"FILE.ZIP", "README.TXT", "NEW.ARJ"}) fuzz_write_file(files + f, "contents");
        if (links) {
            const std::string outside = root + "OUTSIDE" + std::to_string(a);
            fuzz_write_file(outside, "outside " + name);
            ::unlink((files + "FILE.ZIP").c_str());
            FUZZ_CHECK(::symlink(outside.c_str(), (files + "FILE.ZIP").c_str()) == 0);
        }
        std::string dir = in.bytes(in.u16() % 4096);
        confine_names(dir);
        fuzz_write_file(data_dir + name + ".dir", dir);
        fuzz_write_file(data_dir + name + ".EXT", in.bytes(in.u16() % 2048));
    }
    fuzz_write_file(data_dir + "dirs.dat", dirs);

    config_record config;
    config.set_datadir(data_dir);
    config.set_temp_dir(root + "TEMP/");
    config.set_sysop_name("FUZZ SYSOP");
    std::vector<directory_record> loaded(64);
    const int count = load_area_table(config, loaded);
    FUZZ_CHECK(count == areas_used);

    fuzz_open_screen();
    headless_push_keys(fuzz_keys(in));
    hotkeys = pick_list_hotkeys{};
    hotkeys.new_file_scan = [&config](const directory_record *a, int16_t n) { new_file_scan(config, a, n); };
    hotkeys.search_descriptions = [&config](const directory_record *a, int16_t n) { search_areas(config, a, n, 0); };
    hotkeys.find_files = [&config](const directory_record *a, int16_t n) { search_areas(config, a, n, 1); };
    {
        fuzz_cwd_guard here(root);
        loaded.resize(64);
        run_menu_item(config, item, loaded.data(), int16_t(count));
    }
    hotkeys = pick_list_hotkeys{};
    FUZZ_CHECK(fuzz_windows_in_table() == 0);
    FUZZ_CHECK(hidden_entries(data_dir) == 0);
    for (int a = 0; a < areas_used; ++a) FUZZ_CHECK(hidden_entries(root + "A" + std::to_string(a) + "/") == 0);
    if (links) {
        for (int a = 0; a < areas_used; ++a) {
            const std::string outside = root + "OUTSIDE" + std::to_string(a);
            struct stat st;
            FUZZ_CHECK(::lstat(outside.c_str(), &st) == 0 && S_ISREG(st.st_mode));
            FUZZ_CHECK(fuzz_read_file(outside) == "outside A" + std::to_string(a));
        }
    }
}
