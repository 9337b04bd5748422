// Streams an area's .dir file: the header, then records 1..count one after
// another, stopping early at the end of the file. Memory stays the same
// whatever the size of the file.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/file.h"

#include <cstdint>
#include <string_view>
#include <vector>

class dir_reader {
public:
    // Opens the file read-only and reads its header. A file shorter than a
    // header leaves the missing header bytes 0 (so a 0-byte file has count 0).
    explicit dir_reader(std::string_view bbs_path);

    bool is_open() const { return file_.is_open(); }
    const dir_header &header() const { return header_; }
    // The file's length in bytes, or -1 when it cannot be told.
    std::int64_t length() { return pf_length(file_); }
    // Records to read: the low 16 bits of file_count.
    std::uint16_t count() const { return header_.record_count(); }
    // Number of the record next() returns next (1-based).
    std::uint32_t next_number() const { return read_ + 1; }

    // The next file record; false after record `count` or at the end of the
    // file (a record cut short is not returned).
    bool next(file_record &record);

private:
    bool fill();

    pf_file file_;
    dir_header header_;
    std::uint32_t read_ = 0;
    std::vector<unsigned char> buffer_;
    std::size_t buffered_ = 0, used_ = 0;
    bool at_end_ = false;
};
