// Which records of an area a purge takes: those that meet every criterion
// given. Uploaded more than DAYS days ago: now - upload_time is greater than
// DAYS * 86,400 seconds (exactly that old stays; an upload time after now
// is never old). Downloaded fewer than N times. Not among the area's N
// newest records by upload_time, counted over all of the area's records
// whatever the masks, a tie going to the earlier record, which counts as the
// newer. The name (its plain form) picked by the mask and no --exclude mask.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct purge_criteria {
    std::optional<std::uint32_t> older_than_days;
    std::optional<std::uint32_t> downloads_below;
    std::optional<std::uint32_t> keep_newest;
    std::string mask = "*.*";
    std::vector<std::string> exclude;

    // At least one of the three criteria is given: the masks alone never
    // purge.
    bool any() const { return older_than_days || downloads_below || keep_newest; }
};

// The 0-based indexes of the records purged, in record order, at clock
// time `now` (seconds since 1970).
std::vector<std::size_t> purge_selection(const std::vector<file_record> &records, const purge_criteria &criteria,
                                         std::uint32_t now);
