// A small BBS for the web export's tests: a hostile name and descriptions,
// colour codes, box art, an extended description, known dates and
// downloads; and the export of it read back.
#pragma once

#include "app/bbsdata/bbs_files.h"
#include "app/web/export_html.h"
#include "app/web/record_day.h"
#include "platform/system.h"
#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/scratch_dir.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

inline std::uint32_t clock_of(int year, int month, int day) {
    return static_cast<std::uint32_t>(day_of_civil({year, month, day})) * 86400u + 3600u;
}

struct web_fixture_file {
    std::string name, description;
    std::uint32_t size;
    std::uint32_t uploaded;  // clock seconds (UTC); the date text follows it
    std::uint16_t downloads;
    bool on_disk;
    std::string extended = {};
};

struct web_fixture_area {
    std::string name, filename;
    std::uint8_t dsl;
    std::vector<web_fixture_file> files;
};

inline std::vector<web_fixture_area> web_fixture_areas() {
    return {
        {"Utilities & Tools",
         "UTILS",
         0,
         {{"ONE.ZIP", "|14Yellow desc", 2048, clock_of(1996, 1, 15), 5, true},
          {"TWO.ZIP", "<script>alert(1)</script>", 100, clock_of(1995, 12, 20), 9, false,
           "\xC9\xCD\xBB box \xB0\xB1\xB2 caf\x82\r\n\"><img src=x onerror=alert(2)>\r\n"},
          {"A&B.ZIP", "javascript:alert(3)", 5000, clock_of(1994, 6, 1), 0, true}}},
        {"Sysop <b>only</b>", "SECRET", 200, {{"KEY.TXT", "for the sysop", 10, clock_of(1996, 1, 10), 1, true}}},
        {"Games", "GAMES", 10,
         {{"DOOM.ZIP", "\x1b[1;31mHell\x1b[0m on earth", 3000000, clock_of(1996, 1, 1), 40, true},
          {"OLD.ZIP", "Old one", 1, clock_of(1985, 3, 3), 2, true}}},
    };
}

// Writes the BBS into root: CONFIG.DAT, DATA/dirs.dat, the .dir and .EXT
// files, and the files that are on disk.
inline void write_web_fixture(const std::string &root, const std::vector<web_fixture_area> &areas) {
    config_record config;
    config.set_datadir("DATA\\");
    config.set_temp_dir("TEMP\\");
    config.set_bbs_name("Nite & <Day> BBS");
    config.set_sysop_name("SYSOP");
    write_below(root, "CONFIG.DAT", config_bytes(config));
    std::vector<directory_record> table;
    for (const web_fixture_area &a : areas) {
        directory_record r;
        r.set_name(a.name);
        r.set_filename(a.filename);
        r.set_path("FILES\\" + a.filename + "\\");
        r.set_dsl(a.dsl);
        table.push_back(r);
        make_below(root, "FILES/" + a.filename);
        std::vector<file_record> records;
        std::string ext;
        for (const web_fixture_file &f : a.files) {
            file_record rec = make_file_record(f.name, f.description, "Uploader", f.size, f.uploaded, f.downloads);
            if (!f.extended.empty()) {
                rec.set_flags(file_record::extended_description_bit);
                ext += ext_entry_bytes(rec.filename(), f.extended);
            }
            records.push_back(rec);
            if (f.on_disk) write_below(root, "FILES/" + a.filename + "/" + f.name, "data");
        }
        dir_header h;
        h.set_file_count(static_cast<std::uint32_t>(records.size()));
        write_below(root, "DATA/" + a.filename + ".dir", dir_file_bytes(h, records));
        if (!ext.empty()) write_below(root, "DATA/" + a.filename + ".EXT", ext);
    }
    write_below(root, "DATA/dirs.dat", dirs_bytes(table));
}

// The BBS of dir loaded as ambrelutil loads it (the current directory is
// changed to dir and back by the caller's scope).
struct loaded_bbs {
    config_record config;
    std::vector<directory_record> table;
};

class in_directory {
public:
    explicit in_directory(const std::string &dir) : before_(pf_get_cwd()) { pf_set_host_cwd(dir); }
    ~in_directory() { pf_set_host_cwd(before_); }

private:
    std::string before_;
};

inline loaded_bbs load_bbs() {
    loaded_bbs b;
    load_config(b.config);
    load_area_table(b.config, b.table);
    return b;
}

inline web_export_options all_areas_into(const std::string &out, const loaded_bbs &b) {
    web_export_options o;
    o.out = out;
    for (std::size_t i = 0; i < b.table.size(); ++i) o.areas.push_back(static_cast<int>(i));
    o.site.bbs_name = std::string(b.config.bbs_name());
    return o;
}

// Every file of an export by name, with its bytes.
inline std::map<std::string, std::string> export_files(const std::string &dir) {
    std::map<std::string, std::string> all;
    if (!std::filesystem::is_directory(dir)) return all;
    for (const auto &e : std::filesystem::directory_iterator(dir)) all[e.path().filename().string()] = read_whole_file(e.path().string());
    return all;
}
