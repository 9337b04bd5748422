// Finds the description file an uploader put inside an archive (FILE_ID.DIZ,
// else DESC.SDI) and returns its raw bytes, read in memory through
// libarchive. Nothing is extracted to disk and only description entries are
// decompressed, each at most desc_text_limit bytes of it, so a hostile
// archive (a bomb, many thousands of entries, a cut file) costs little.
//
// Which entry: names are compared without regard to case on the entry's last
// path element. FILE_ID.DIZ wins over DESC.SDI wherever either lies; for one
// name, an entry at the archive's top level wins over one in a
// sub-directory, and among sub-directory entries the first. An entry is in a
// sub-directory when its path (after any leading "./") holds "/" or "\".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// At most this many bytes of the description entry are read.
constexpr std::size_t desc_text_limit = 64 * 1024;
// At most this many entries are looked at; the walk stops after them.
constexpr int desc_entry_limit = 10000;
// The walk also stops when passing over entries (of a compressed tar, or of
// a solid 7z, RAR or CAB archive, where that means decompressing them) has
// cost more than this many decompressed bytes.
constexpr std::int64_t desc_pass_over_limit = std::int64_t{128} << 20;

enum class desc_status {
    found,        // text holds the description file's bytes
    none,         // a readable archive without a description file
    unsupported,  // libarchive cannot read this format, or the entry's
                  // compression or encryption: the configured archiver may
    damaged,      // a format libarchive reads, but the archive is broken
    not_opened,   // the host file could not be opened (missing, no regular file)
};

struct desc_read {
    desc_status status = desc_status::none;
    std::string text;        // found: the entry's first bytes, at most desc_text_limit
    bool cut = false;        // found: the entry holds more than desc_text_limit bytes
    std::string entry_path;  // found: the entry's path inside the archive
    bool limited = false;    // the walk stopped at a limit before the archive's end
    std::string error;       // unsupported, damaged: libarchive's message
};

// The archive is the file at a host path (read through the file, not copied).
desc_read read_archive_desc(const std::string &host_path);

// The archive is size bytes in memory.
desc_read read_archive_desc(const void *data, std::size_t size);
