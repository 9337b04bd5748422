// The names an area's .dir file records, read once, for scans that ask of
// many files whether the area has a record of that name: a lookup instead
// of a read of every record for every file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

struct recorded_names {
    bool open = false;          // the .dir file could be opened for reading
    std::uint16_t count = 0;    // the records its header counts (low 16 bits of file_count)
    std::uint32_t records = 0;  // the records read (and added since)
    std::unordered_set<std::string> padded;  // the padded forms of their filenames

    // True when a record's filename has the padded form of `name`.
    bool has(std::string_view name) const;
    // The same for a name already in padded form.
    bool has_padded(const std::string &padded_name) const { return padded.count(padded_name) != 0; }
    // A record of this name was added to the area.
    void add(std::string_view name);
};

// Reads the records 1..count of a .dir file (as dir_reader does) and keeps
// the padded form of each filename, taken from its first `name_chars`
// characters.
recorded_names read_recorded_names(std::string_view dir_bbs_path, std::size_t name_chars = std::string_view::npos);
