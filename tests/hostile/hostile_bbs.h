// A small BBS whose first area is damaged in one way per fixture: the sound
// form (two areas, records with extended descriptions, download files, one
// file not yet uploaded) and the changes that make it hostile.
//
//   area 0 HOSTILE  FILES/H/  ONE.ZIP*, TWO.ZIP, THREE.TXT* (* extended
//                             description); on disk also new.zip
//   area 1 SOUND    FILES/S/  KEEP.ZIP
#pragma once

#include "tests/fileops/bbs_fixture.h"
#include "tests/support/throwaway_bbs.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hostile {

using namespace fixture;

// Paths inside the BBS, relative to its directory (the current directory of
// every run).
inline const char *dir_file = "DATA/HOSTILE.dir";
inline const char *ext_file = "DATA/HOSTILE.EXT";
inline const char *dirs_dat = "DATA/dirs.dat";
inline const char *download = "FILES/H";

inline file_record record(const std::string &padded, const std::string &description, unsigned seed, bool ext) {
    file_record r = make_record(padded, description, seed);
    r.set_flags(ext ? file_record::extended_description_bit : 0);
    r.set_date("01/02/96");
    r.set_uploader("TEST SYSOP");
    r.set_size(4);
    return r;
}

// An .EXT entry that declares `declared` bytes of text and holds `text`
// (shorter when the entry is cut short).
inline bytes ext_entry_declared(const std::string &padded, std::size_t declared, const bytes &text) {
    bytes out(15 + text.size(), 0);
    std::copy(padded.begin(), padded.end(), out.begin());
    out[13] = static_cast<unsigned char>(declared & 0xFF);
    out[14] = static_cast<unsigned char>((declared >> 8) & 0xFF);
    std::copy(text.begin(), text.end(), out.begin() + 15);
    return out;
}

inline directory_record area(const std::string &name, const std::string &filename, const std::string &path) {
    directory_record a;
    a.set_name(name);
    a.set_filename(filename);
    a.set_path(path);
    a.set_max_files(500);
    return a;
}

inline bytes dirs_bytes(const std::vector<directory_record> &areas) {
    bytes out;
    for (const directory_record &a : areas) out.insert(out.end(), a.bytes.begin(), a.bytes.end());
    return out;
}

// (The places above are named hostile::... inside, where the builder's own
// dir_file, ext_file and download would answer.)
struct bbs : throwaway_bbs {
    explicit bbs(const fs::path &where) : throwaway_bbs(where, bbs_layout{"DATA", "FILES", "TEMP", "FILES/NEW", true}) {
        fs::create_directories(at("FILES/NEW"));
        config.set_bbs_name("Hostile BBS");
        config.set_sysop_name("TEST SYSOP");
        // Archives are listed by printing them and unpacked by copying them:
        // both name the archive through "%1" only.
        for (int i = 0; i < 2; ++i) {
            archiver_entry e;
            e.set_extension(i == 0 ? "ZIP" : "Z");
            e.set_list_command("cat %1");
            e.set_extract_command("cp %1 .");
            config.set_archiver(i, e);
        }
        write_config();
        add_area("HOSTILE", "Hostile Area", {}, hostile::download).set_max_files(500);
        add_area("SOUND", "Sound Area", {}, "FILES/S").set_max_files(500);
        write_dirs_dat();
        set_records(3, {record("ONE     .ZIP", "First file", 1, true), record("TWO     .ZIP", "Second file", 2, false),
                        record("THREE   .TXT", "Third file", 3, true)});
        write(hostile::ext_file, concat({ext_entry_bytes("ONE     .ZIP", "one line\r\n"), ext_entry_bytes("THREE   .TXT", "three\r\n")}));
        write("DATA/SOUND.dir", dir_bytes(1, {record("KEEP    .ZIP", "Kept file", 9, false)}));
        for (const char *f : {"one.zip", "two.zip", "three.txt", "new.zip"}) write(std::string(hostile::download) + "/" + f, {'d', 'a', 't', 'a'});
        write("FILES/S/keep.zip", {'k', 'e', 'e', 'p'});
    }

    void write(const std::string &rel, const bytes &b) const {
        throwaway_bbs::write(rel, std::string_view(reinterpret_cast<const char *>(b.data()), b.size()));
    }
    // Replaces a file by an empty directory of the same name.
    void make_directory(const std::string &rel) const {
        fs::remove(root / rel);
        fs::create_directories(root / rel);
    }
    void set_records(std::uint32_t count, const std::vector<file_record> &records, const bytes &behind = {}) const {
        write(hostile::dir_file, dir_bytes(count, records, behind));
    }
};

// Everything under the BBS directory: relative path -> contents ("<dir>"
// for a directory) and permission bits.
struct entry_state {
    std::string contents;
    unsigned mode = 0;
    bool operator==(const entry_state &) const = default;
};
using tree_state = std::map<std::string, entry_state>;

inline tree_state snapshot(const fs::path &root) {
    tree_state t;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path &p = it->path();
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;
        entry_state e;
        e.mode = st.st_mode & 07777;
        if (S_ISDIR(st.st_mode)) {
            e.contents = "<dir>";
        } else {
            // Read as the owner may: an unreadable file is compared by its
            // mode and size only; a very large (sparse) one by its size and
            // the room it takes on disk.
            if (st.st_size > (64 << 20)) {
                e.contents = "<large " + std::to_string(st.st_size) + " in " + std::to_string(st.st_blocks) + " blocks>";
            } else {
                bytes b = read_file(p);
                e.contents =
                    (b.empty() && st.st_size > 0) ? "<unreadable " + std::to_string(st.st_size) + ">" : text_of(b);
            }
        }
        t[p.lexically_relative(root).string()] = e;  // a link under its own name, not its target's
    }
    return t;
}

}  // namespace hostile
