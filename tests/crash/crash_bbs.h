// The BBS the crash test interrupts operations on, and a full picture of its
// files to compare the state after each interruption with.
//
//   area 0 ALPHA   FILES/A/  ZETA.ZIP*, BETA.ZIP, MU.TXT*, ALEPH.ZIP (unsorted;
//                            * with an extended description); on disk also
//                            NEW2.ARJ, new1.zip and "long file name.zip"
//   area 1 BRAVO   FILES/B/  OMEGA.ZIP*
//   area 2 CHARLIE FILES/C/  no records
//   area 3 DELTA   FILES/A/  DELTA1.ZIP (shares ALPHA's download directory)
#pragma once

#include "app/bbsdata/records.h"
#include "tests/fileops/bbs_fixture.h"
#include "tests/support/throwaway_bbs.h"

#include <map>
#include <string>
#include <vector>

namespace crash {

using namespace fixture;

struct area_state {
    std::string filename;
    fs::path download;  // relative to the BBS directory
    std::vector<file_record> records;       // the counted ones
    std::map<std::string, std::string> ext;  // first sound entry of each name
    bool dir_clean = true;                   // header count within the file
    bool ext_clean = true;                   // the walk ends exactly at the end
};

struct bbs_state {
    bytes dirs_dat;
    std::vector<area_state> areas;
    std::map<fs::path, bytes> disk;  // every download file, by its path in the BBS directory
};

// The areas as the fixture made them, whatever dirs.dat says now.
inline const char *const area_names[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA"};
inline const char *const area_dirs[] = {"A", "B", "C", "A"};

// Paths relative to the BBS directory, so that a copy of it is a BBS of its
// own; the driver runs in it.
inline void make_crash_bbs(const fs::path &root) {
    throwaway_bbs bbs(root, bbs_layout{"DATA", "FILES", {}, "FILES/NEW", true});
    bbs.config.set_sysop_name("TEST SYSOP");
    bbs.write_config();

    for (int i = 0; i < 4; ++i) {
        directory_record base;
        for (std::size_t k = 0; k < base.bytes.size(); ++k) base.bytes[k] = static_cast<unsigned char>(0xB0 + k % 40);
        bbs.add_area(area_names[i], std::string("Area ") + area_names[i], base, std::string("FILES/") + area_dirs[i]).set_max_files(100);
    }
    bbs.write_dirs_dat();

    auto rec = [](const std::string &name, unsigned seed, bool flagged) {
        file_record r = make_record(name, "About " + name, seed);
        r.set_flags(flagged ? file_record::extended_description_bit : 0x0100);
        return r;
    };
    file_record zeta = rec("ZETA    .ZIP", 1, true), beta = rec("BETA    .ZIP", 2, false);
    file_record mu = rec("MU      .TXT", 3, true), aleph = rec("ALEPH   .ZIP", 4, false);
    const std::vector<directory_record> &a = bbs.areas;
    bbs.write_dir(a[0], make_header(4), {zeta, beta, mu, aleph}, std::string(144, '\xEE'));
    bbs.write_ext(a[0], text_of(concat({ext_entry_bytes("OTHER   .ZIP", "unrelated\r\n"),
                                        ext_entry_bytes("ZETA    .ZIP", "zeta line\r\n"),
                                        ext_entry_bytes("MU      .TXT", "mu one\r\nmu two\r\n")})));
    bbs.write_dir(a[1], make_header(1), {rec("OMEGA   .ZIP", 5, true)});
    bbs.write_ext(a[1], text_of(ext_entry_bytes("OMEGA   .ZIP", "omega\r\n")));
    bbs.write_dir(a[2], make_header(0), {});
    bbs.write_dir(a[3], make_header(1), {rec("DELTA1  .ZIP", 6, false)});

    auto content = [](const std::string &name, std::size_t n) {
        std::string b(n, '\0');
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<char>(name[i % name.size()] + i / 7);
        return b;
    };
    for (const char *f : {"ZETA.ZIP", "BETA.ZIP", "MU.TXT", "ALEPH.ZIP", "NEW2.ARJ", "new1.zip",
                          "long file name.zip", "DELTA1.ZIP"})
        bbs.put_file(a[0], f, content(f, 70000 + std::string(f).size() * 1000));
    bbs.put_file(a[1], "OMEGA.ZIP", content("OMEGA", 5000));
}

// The rename of the driver (ZETA.ZIP to ZED.ZIP) writes ALPHA.ext twice:
// between the two it holds both names' entries, the new one behind the
// others, so that the record has its entry under either name.
inline bytes rename_ext_between(const fs::path &root) {
    bytes ext = read_file(root / "DATA" / "ALPHA.ext");
    const bytes entry = ext_entry_bytes("ZED     .ZIP", "zeta line\r\n");
    ext.insert(ext.end(), entry.begin(), entry.end());
    return ext;
}

inline bbs_state read_state(const fs::path &root) {
    bbs_state s;
    s.dirs_dat = read_file(root / "DATA" / "dirs.dat");
    for (int i = 0; i < 4; ++i) {
        area_state st;
        st.filename = area_names[i];
        st.download = fs::path("FILES") / area_dirs[i];
        const fs::path dir_path = root / "DATA" / (st.filename + ".dir");
        bytes dir = read_file(dir_path);
        dir_header h;
        std::copy_n(dir.begin(), std::min<std::size_t>(144, dir.size()), h.bytes.begin());
        const std::size_t n = h.record_count();
        st.dir_clean = dir.size() >= (n + 1) * 144;
        for (std::size_t k = 1; k <= n && (k + 1) * 144 <= dir.size(); ++k) {
            file_record r;
            std::copy_n(dir.begin() + static_cast<long>(k * 144), 144, r.bytes.begin());
            st.records.push_back(r);
        }
        // The area's .EXT file, or the one a first write names after the .dir.
        const fs::path upper = root / "DATA" / (st.filename + ".EXT");
        bytes ext = read_file(fs::exists(upper) ? upper : root / "DATA" / (st.filename + ".ext"));
        std::size_t at = 0;
        while (ext.size() - at >= 15) {
            const std::string name(reinterpret_cast<const char *>(&ext[at]), 12);
            const std::size_t len = ext[at + 13] | (ext[at + 14] << 8);
            if (at + 15 + len > ext.size()) break;
            st.ext.emplace(name, std::string(ext.begin() + static_cast<long>(at + 15),
                                             ext.begin() + static_cast<long>(at + 15 + len)));
            at += 15 + len;
        }
        st.ext_clean = at == ext.size();
        s.areas.push_back(st);
    }
    for (const char *d : {"A", "B", "C"})
        for (const auto &e : fs::directory_iterator(root / "FILES" / d))
            if (e.path().filename().string()[0] != '.')
                s.disk[fs::path("FILES") / d / e.path().filename()] = read_file(e.path());
    return s;
}

}  // namespace crash
