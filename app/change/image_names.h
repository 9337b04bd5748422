// The padded names of a .dir image's counted records in a hash table, built
// once and kept up to date as records go in and out, so that asking whether
// a name is taken costs the same in an area of 32,767 records as in one of
// ten. Answers as find_record_by_name (dir_image.h) does on the image it
// follows: a name is taken when a counted record before the first one the
// image cannot hold has it.
#pragma once

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class image_names {
public:
    explicit image_names(const dir_image &image);

    // `padded` as find_record_by_name takes it (cut at a NUL).
    bool taken(std::string_view padded) const;
    bool taken(const file_record &record) const;
    // A record that went into the image, or out of it.
    void add(const file_record &record);
    void remove(const file_record &record);

private:
    std::unordered_map<std::string, std::uint32_t> count_;  // padded name -> records of it
};
