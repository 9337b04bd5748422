// The BBS a test builds its fixture in: a directory with the data directory,
// CONFIG.DAT, dirs.dat, the areas' .dir and .EXT files and their download
// directories, each written when the test asks for it. The bytes come from
// the sample BBS's writers (tools/samplebbs/bbs_writer.h); a BBS described in
// a few lines is written into scratch() by write_fixture_bbs
// (tools/samplebbs/fixture.h).
//
// The configuration is a member: the test passes it to the code it runs, or
// writes it as CONFIG.DAT for a program started in the BBS directory.
//
// The writers stay out of this header: the test helpers of bbs_fixture.h
// have writers of the same names for their byte vectors.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class scratch_dir;

// Where the parts of a test BBS lie below its directory (with '/'), and how
// CONFIG.DAT and dirs.dat name them.
struct bbs_layout {
    std::string data = "DATA";    // the data directory; empty: the BBS directory itself
    std::string files = "FILES";  // where an area's download directory goes unless named
    std::string temp = {};        // made and named as temp_dir when set
    std::string default_path = {};  // named as default_path when set (not made)
    // True: the BBS's own relative form ("DATA\"), for a program run in the
    // BBS directory and for a copy of it that is a BBS of its own. False:
    // absolute host paths ("/tmp/.../DATA/").
    bool relative = true;
};

class throwaway_bbs {
public:
    // A fresh directory under the system's temporary directory, removed with
    // everything in it at the end, whatever permissions the test left.
    explicit throwaway_bbs(const bbs_layout &layout = {});
    // The BBS in `root` (made when missing), which outlives this object: for
    // a pristine BBS that the test copies and removes itself.
    throwaway_bbs(const std::filesystem::path &root, const bbs_layout &layout);
    ~throwaway_bbs();
    throwaway_bbs(const throwaway_bbs &) = delete;
    throwaway_bbs &operator=(const throwaway_bbs &) = delete;

    std::filesystem::path root;
    bbs_layout layout;
    // datadir, temp_dir and default_path as the layout gives them.
    config_record config;
    // The areas added, in order: what write_dirs_dat() writes.
    std::vector<directory_record> areas;

    // How CONFIG.DAT and dirs.dat name a directory below the BBS directory.
    std::string bbs_path(const std::string &below) const;
    // The BBS directory as a scratch_dir, for what takes one (the writers of
    // tools/samplebbs/fixture.h); none for a BBS built in a given directory.
    const scratch_dir &scratch() const;
    std::filesystem::path at(const std::string &below) const { return root / below; }
    std::filesystem::path data_dir() const { return layout.data.empty() ? root : root / layout.data; }
    std::filesystem::path dirs_dat() const { return data_dir() / "dirs.dat"; }
    std::filesystem::path dir_file(const directory_record &area) const;
    // The area's .EXT file: NAME.EXT when that is there, else NAME.ext, the
    // name a first .EXT file of the area's NAME.dir gets.
    std::filesystem::path ext_file(const directory_record &area) const;
    std::filesystem::path dir_file(std::size_t area) const { return dir_file(areas.at(area)); }
    std::filesystem::path ext_file(std::size_t area) const { return ext_file(areas.at(area)); }
    // An area's download directory on the host.
    std::filesystem::path download(const directory_record &area) const;
    std::filesystem::path download(std::size_t area) const { return download(areas.at(area)); }

    // Adds an area on the bytes of `base` (which keep what the test set in
    // them) with its file name, name and download directory set; the
    // directory, `below` the BBS directory (default: <files>/<filename>), is
    // made.
    directory_record &add_area(const std::string &filename, const std::string &name,
                               const directory_record &base = {}, const std::string &below = {});

    void write_config() const;
    void write_dirs_dat() const;
    // An area's .dir file: the header, the records, then `tail`.
    void write_dir(const directory_record &area, const dir_header &header, const std::vector<file_record> &records,
                   std::string_view tail = {}) const;
    // The same with a header of zeros counting `count`.
    void write_dir(const directory_record &area, std::uint32_t count, const std::vector<file_record> &records) const;
    void write_ext(const directory_record &area, std::string_view bytes) const;
    // A file in an area's download directory; its host path.
    std::filesystem::path put_file(const directory_record &area, const std::string &name,
                                   std::string_view bytes = "x") const;
    // Any file below the BBS directory (its directories made); its host path.
    std::filesystem::path write(const std::string &below, std::string_view bytes) const;

    // Lets every user read and write everything (links left alone), so that a
    // run without root's privileges meets only the permissions a test sets
    // on top.
    void open_to_all() const;

private:
    void make_parts();
    std::unique_ptr<scratch_dir> owned_;
};
