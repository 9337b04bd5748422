// A realistic sample BBS, for trying the program and for tests, and a large
// one for benchmarks. Everything is derived from a fixed seed, so the same
// options give the same bytes.
//
// Layout (all paths in CONFIG.DAT are relative, so the program is run from
// the BBS directory):
//   CONFIG.DAT            datadir "DATA\", temp_dir "TEMP\", default_path "FILES\NEW\"
//   DATA/dirs.dat         the areas
//   DATA/<AREA>.dir       the header as the BBS writes it, then the file records;
//                         DATA/<AREA>.EXT extended descriptions
//   FILES/<DIR>/          the download directories with small zip archives (some
//                         waiting ones carry a FILE_ID.DIZ)
// CONFIG.DAT names real archivers for ZIP, ARJ, 7Z and LZH.
#pragma once

#include <cstdint>
#include <string>

struct sample_options {
    // 0: the small realistic BBS (six areas of a few dozen records, some
    // recorded files missing, some files waiting for upload). Otherwise a
    // large BBS of this many areas of `records` records each.
    int areas = 0;
    int records = 5000;
    int present_percent = 50;  // large BBS: share of recorded files on disk
    std::uint32_t seed = 1996;
    // Record 0 of each .dir as the BBS writes it (the marker, the newest
    // upload time, the count, every other byte 0); true: random bytes
    // instead, for tests that every byte of a header survives.
    bool random_headers = false;
};

// Writes the BBS into `dir` (created when missing). False, with a message in
// `error`, when a file cannot be written.
bool generate_sample_bbs(const std::string &dir, const sample_options &options, std::string &error);
