// Small BBS fixtures for tests, described in a few lines and written into a
// scratch directory. Paths in the fixture's CONFIG.DAT and dirs.dat are
// relative, so tests run the program from the scratch directory.
#pragma once

#include "app/bbsdata/names.h"
#include "app/bbsdata/records.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/scratch_dir.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

struct fixture_file {
    std::string name;  // stored in padded form
    std::string description;
    std::uint32_t size = 1000;
    bool on_disk = true;
    std::string disk_name = {};  // name on disk; empty: the name as given
    std::string extended = {};   // its extended description; empty: none
};

enum class fixture_dir { records, missing, empty_file, directory };

struct fixture_area {
    std::string name;
    std::string filename;
    std::uint8_t dsl = 0;
    std::vector<fixture_file> files = {};
    fixture_dir kind = fixture_dir::records;
    std::optional<std::uint32_t> count = {};  // header count; default: the number of files
    std::string path = {};                    // default: "FILES\<filename>\"
};

inline std::string fixture_area_path(const fixture_area &a) {
    return a.path.empty() ? "FILES\\" + a.filename + "\\" : a.path;
}

// How the fixture's files are written.
enum class fixture_way {
    // Record 0 as the BBS writes it (the marker, the newest upload time, the
    // count); every record uploaded at the same moment; extended
    // descriptions flagged 0x0800 in NAME.EXT.
    plain,
    // Files as the BBS itself writes them: its header, each record uploaded
    // a day after the one before, uploaded by a name that fills the 37-byte
    // slot (offsets 118-127 zero), extended descriptions flagged 0x0800 in a
    // lower-case NAME.ext.
    bbs,
};

// The uploader of every fixture record and, written the BBS's way, the
// longest name its slot holds.
inline constexpr const char *fixture_uploader = "Test Sysop #1";
inline constexpr const char *fixture_bbs_uploader = "Test Sysop Of The Harbour Lights #12";  // 36 and the NUL

// Writes CONFIG.DAT (datadir "DATA\"), DATA/dirs.dat, the .dir and
// extended-description files and the files on disk.
inline void write_fixture_bbs(const scratch_dir &dir, const std::string &bbs_name,
                              const std::vector<fixture_area> &areas, fixture_way way = fixture_way::plain) {
    config_record config;
    config.set_datadir("DATA\\");
    config.set_temp_dir("TEMP\\");
    config.set_bbs_name(bbs_name);
    config.set_sysop_name("TEST SYSOP");
    dir.write("CONFIG.DAT", config_bytes(config));
    std::vector<directory_record> records;
    for (const auto &a : areas) {
        directory_record r;
        r.set_name(a.name);
        r.set_filename(a.filename);
        r.set_path(fixture_area_path(a));
        r.set_dsl(a.dsl);
        records.push_back(r);

        std::string host_dir = fixture_area_path(a);
        for (char &c : host_dir)
            if (c == '\\') c = '/';
        dir.mkdir(host_dir);
        std::vector<file_record> files;
        std::string ext;
        std::uint32_t newest = 0;
        for (const auto &f : a.files) {
            const std::uint32_t when =
                820454400u + (way == fixture_way::bbs ? static_cast<std::uint32_t>(files.size()) * 86400u : 0u);
            file_record r = make_file_record(f.name, f.description,
                                             way == fixture_way::bbs ? fixture_bbs_uploader : fixture_uploader, f.size,
                                             when);
            if (!f.extended.empty()) {
                r.set_extended_description(true);
                ext += ext_entry_bytes(padded_form(f.name), f.extended);
            }
            newest = std::max(newest, when);
            files.push_back(r);
            if (f.on_disk) dir.write(host_dir + (f.disk_name.empty() ? f.name : f.disk_name), "data");
        }
        const dir_header h = dir_header::fresh(newest, a.count.value_or(static_cast<std::uint32_t>(files.size())));
        if (!ext.empty()) dir.write("DATA/" + a.filename + (way == fixture_way::bbs ? ".ext" : ".EXT"), ext);
        std::string dir_file = "DATA/" + a.filename + ".dir";
        switch (a.kind) {
        case fixture_dir::records: dir.write(dir_file, dir_file_bytes(h, files)); break;
        case fixture_dir::missing: break;
        case fixture_dir::empty_file: dir.write(dir_file, ""); break;
        case fixture_dir::directory: dir.mkdir(dir_file); break;
        }
    }
    dir.write("DATA/dirs.dat", dirs_bytes(records));
}
