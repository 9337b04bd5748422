// Locating and loading the BBS's files, and the size text of a file.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/dir_search.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int max_areas = 64;

// Reads up to 5660 bytes of CONFIG.DAT in the current directory into a
// zero-filled image. The file is opened for reading and writing (it is never
// written), so one that cannot be opened for writing counts as missing.
// False when it could not be opened.
bool load_config(config_record &config);

// "%sdirs.dat" of datadir.
std::string dirs_dat_path(const config_record &config);

// Reads the area table from dirs.dat: at most 64 records; a partial last
// record is ignored. Returns the area count, or -1 when the file could not
// be opened (the table is then empty).
int load_area_table(const config_record &config, std::vector<directory_record> &table);

// "%s%s.dir" of datadir and the area's filename.
std::string area_dir_path(const config_record &config, const directory_record &area);
// The area's .EXT file: "%s%s.EXT" of datadir and the area's filename, the
// last part named as the disk has it (any letter case); when there is none,
// the name its first write creates (area_new_ext_path).
std::string area_ext_path(const config_record &config, const directory_record &area);
// The BBS path under which an area's first .EXT file is created: the name of
// its .dir file as the disk holds it (or as the first insertion creates it),
// with the extension "ext" in the letter case of its "dir" ("newup.dir" and
// "NEWUP.dir": ".ext", as the BBS forms it; "NEWUP.DIR": ".EXT").
std::string area_new_ext_path(const config_record &config, const directory_record &area);

// True when the BBS path names a regular file (one that DOS could open).
bool file_exists(std::string_view bbs_path);

// The BBS path of the file a stored name names in an area: the area's path
// followed by the name. Nothing when the name is not a plain DOS name
// (plain_dos_name): such a name names no file anywhere, so it is never
// present, never deleted, copied, unpacked or scanned.
std::optional<std::string> area_file_path(const directory_record &area, std::string_view stored_name);

// The answer to "is the file of this record present in its area's path" for
// every record of an area, from one listing of the area's directory. Gives
// the same answers as file_exists of area_file_path (a name that is not
// plain is never present).
class area_file_index {
public:
    explicit area_file_index(const directory_record &area);
    // With files: the listing also keeps the directory's regular files and
    // their sizes (pf_dir_listing::with_files_of_bbs_dir), for checks.
    area_file_index(const directory_record &area, bool with_files);
    bool present(std::string_view record_filename) const;
    // The directory was listed: the area's path ends in a separator.
    bool listed() const { return listed_; }
    const pf_dir_listing &listing() const { return listing_; }

private:
    std::string path_;
    bool listed_;  // path_ ends in a separator, so its listing holds the names
    pf_dir_listing listing_;
};

// The size text of a file record: "(size + 1023) / 1024" and "K" when the
// file is present in the area's path, else "N/A". The recorded size is used,
// not the file's length.
std::string size_text(const directory_record &area, const file_record &record);
std::string size_text(const area_file_index &index, const file_record &record);
// The text for a recorded size and presence.
std::string size_text_of(std::uint32_t size, bool present);
