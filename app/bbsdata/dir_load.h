// Changes to the records of an area's .dir file on disk: insertion at the
// front, removal, and the rewrite of one record. The file is read whole in
// large blocks and replaced whole and safely (platform/safe_replace.h), so each change
// leaves either the complete old file or the complete new one.
//
// A file that cannot be opened for reading and writing is `missing` when it
// is not there at all and `failed` when it is there but may not be written;
// in both cases nothing is written.
#pragma once

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/write_status.h"

#include <string_view>

// Opens the file for reading and writing, as every writer does, and reads it
// whole into `image`; a file longer than dir_image_limit (dir_read.h) is
// `failed` and `damaged`, nothing more than the bound read.
write_status load_dir_for_change(std::string_view dir_path, dir_image &image);

// Replaces the file with a new image built from `image`; nothing is written
// when the new image is the old one.
write_status store_dir_image(std::string_view dir_path, const dir_image &image,
                             const std::vector<unsigned char> &new_bytes);

// Inserts a record as record 1; the old records move back by one.
write_status insert_record_at_front(std::string_view dir_path, const file_record &record);

// Removes record d (1-based, within the count); later records move forward.
write_status remove_file_record(std::string_view dir_path, std::uint32_t d);

// Writes record n (1-based) in place of the old one.
write_status rewrite_file_record(std::string_view dir_path, std::uint32_t n, const file_record &record);
