// An area's .dir and .EXT files read whole and read-only, once each, for the
// commands that look at every record.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <functional>
#include <vector>

struct area_records {
    bool opened = false;            // read, or not there at all (an empty area)
    bool absent = false;            // no .dir file: a listed area with no records yet
    int error = 0;                  // errno when the file did not open
    std::uint32_t header_count = 0; // file_count of the header as stored
    bool has_marker = true;         // the header carries the BBS's marker (an absent file: true)
    std::int64_t length = 0;        // of the file in bytes (-1: not told)
    std::vector<file_record> records;  // those read: up to the count's low 16 bits
};

area_records read_area_records(std::string_view dir_path);
// The same reading, each record handed over as it is read and not kept
// (records stays empty): for what needs the records once, not all at once.
area_records each_area_record(std::string_view dir_path, const std::function<void(const file_record &)> &each);

struct ext_contents {
    bool exists = false;  // the file is there (a missing one reads as empty)
    int error = 0;        // errno when it is there but could not be read
    std::vector<unsigned char> image;
};

ext_contents read_ext_contents(std::string_view ext_path);

// The text of the first sound entry of each name, by padded form.
std::unordered_map<std::string, std::string> ext_texts(const std::vector<unsigned char> &image);

// The lines of an extended description, split at CR LF or LF; a line end at
// the very end opens no further line.
std::vector<std::string> ext_text_lines(std::string_view text);
