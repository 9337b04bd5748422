// Reading an open .dir file: its header, one record by number, a run of
// records, or the whole image up to a bound. The caller opens the file in the
// mode its next step needs (a listing opens it for writing too, so that a
// file that may not be written reads as having no files).
#pragma once

#include "app/bbsdata/records.h"
#include "platform/file.h"

#include <cstdint>
#include <vector>

// The most of a .dir file that is read whole: the header and 65,535 records
// (the most a count's low 16 bits can name).
constexpr std::size_t dir_image_limit = (std::size_t{1} + 65535) * dir_record_size;

// The header (record 0). False when the file is shorter than a header.
bool read_dir_header(pf_file &dir_file, dir_header &header);

// Record n (1-based, at n * 144). False when n is below 1 or the record is
// not there in full.
bool read_dir_record(pf_file &dir_file, std::int64_t n, file_record &record);

// Up to `most` records from record `first` (1-based) on, in order, ending at
// the first one that is not there in full.
std::vector<file_record> read_dir_records(pf_file &dir_file, std::uint32_t first, std::uint32_t most);

enum class dir_image_read {
    whole,      // the file is in the image
    too_large,  // the file is longer than dir_image_limit; the image holds its first dir_image_limit bytes
    failed,     // a read error; the image is empty
};

// Reads the file from its start into `bytes`, never more than
// dir_image_limit bytes.
dir_image_read read_dir_image(pf_file &dir_file, std::vector<unsigned char> &bytes);
