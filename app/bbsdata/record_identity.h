// What a file record is, as opposed to where it stands: its padded name and
// its 144 bytes as they were read. Positions shift with every insertion and
// removal, and two records may carry the same name; the identity picks out
// the one record meant, or tells that it is no longer there as it was.
#pragma once

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/records.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct record_identity {
    std::string padded;  // padded form of the record's filename (12 characters)
    file_record record;  // the record's bytes as read
    // Where it was read (1-based; 0: not known). Only a hint: of records
    // that are byte for byte the same, the one there is taken.
    std::uint32_t number = 0;
};

record_identity identity_of(const file_record &record, std::uint32_t number = 0);

// The number (1-based) of the counted record of the image with this
// identity: the same padded name and the same 144 bytes; the one at the
// identity's number when that one matches, else the first. 0 when none.
std::uint32_t find_record(const dir_image &image, const record_identity &id);
// As above, passing over the records that `gone` marks (by number).
std::uint32_t find_record(const dir_image &image, const record_identity &id, const std::vector<bool> &gone);

// The identities of the records a tag list names (1-based record numbers up
// to the first -1), in the list's order. Numbers outside the counted records
// give none.
std::vector<record_identity> collect_tagged_identities(const dir_image &image, std::span<const std::int16_t> tags);
