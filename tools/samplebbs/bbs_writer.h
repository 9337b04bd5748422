// Writers of the BBS's files, for the sample BBS generator and for test
// fixtures. Paths are host paths.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

bool write_whole_file(const std::string &host_path, std::string_view bytes);

// The bytes of the BBS files.
std::string config_bytes(const config_record &config);
std::string dirs_bytes(const std::vector<directory_record> &areas);
std::string dir_file_bytes(const dir_header &header, const std::vector<file_record> &records);
// One entry of an extended-description file: padded name, length, text.
std::string ext_entry_bytes(std::string_view padded_name, std::string_view text);

// A file record with the fields an upload fills. The name is stored in
// padded form; the date text is derived from the upload time (UTC).
file_record make_file_record(std::string_view name, std::string_view description, std::string_view uploader,
                             std::uint32_t size, std::uint32_t upload_time, std::uint16_t downloads = 0,
                             std::uint16_t flags = 0);
// "%02d/%02d/%02d" of month, day and two-digit year of a clock value (UTC).
std::string record_date_text(std::uint32_t clock_seconds);

// A zip archive with stored (uncompressed) members, byte for byte the same
// for the same input. dos_time is the member time as seconds since 1970.
std::string stored_zip(const std::vector<std::pair<std::string, std::string>> &members, std::uint32_t dos_time);
