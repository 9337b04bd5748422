// An area's extended-description file read entry by entry from disk, the way
// ext_walk (ext_walk.h) walks an image: only one 15-byte header and at most
// one entry's text are in memory at a time, so a file of any size takes no
// more memory than a single entry (a length field names at most 65,535
// bytes). An area has at most 65,535 records, so a file with more entries
// than that is damaged: the walk stops there (too_long()), and no operation
// rewrites such a file.
#pragma once

#include "app/bbsdata/ext_walk.h"
#include "platform/file.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using ext_header = std::array<unsigned char, ext_header_size>;

class ext_stream {
public:
    // Walks the open file from its start.
    explicit ext_stream(pf_file &file);

    // The next entry and its header; false at the end (fewer than 15 bytes
    // left, see tail()) or on a read error (failed()).
    bool next(ext_entry &entry, ext_header &header);
    // The text present of an entry next() gave (its `available` bytes).
    bool read_text(const ext_entry &entry, std::string &text);

    static constexpr std::uint32_t entry_limit = 65535;

    bool failed() const { return failed_; }
    // More entries follow the first entry_limit ones.
    bool too_long() const { return too_long_; }
    // Bytes after the last entry, too few for a header (once next() ended).
    std::uint64_t tail() const { return length_ - at_; }

private:
    pf_file &file_;
    std::uint64_t length_ = 0, at_ = 0;
    std::uint32_t count_ = 0;
    bool failed_ = false, too_long_ = false;
};

// The longest .EXT file whose entries are all sound and no more than an
// area's 65,535 records: each a header and at most 9,999 bytes of text. Where
// a file is read whole, a longer one is damaged and is not read.
constexpr std::size_t ext_image_limit =
    std::size_t{ext_stream::entry_limit} * (ext_header_size + ext_damaged_length - 1);

// The name field of a header up to its NUL.
std::string_view ext_header_name(const ext_header &header);
