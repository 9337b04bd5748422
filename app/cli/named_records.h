// The records that NAME arguments pick out of an area: a name matches a
// record whose file name has the same padded form (any case, padded or
// plain); each argument takes the first such record that no earlier argument
// took, so a name given twice takes two records of that name.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <vector>

struct named_record {
    std::string argument;     // as given
    std::uint32_t number = 0; // 1-based record number; 0: no record left of that name
};

std::vector<named_record> pick_named_records(const std::vector<file_record> &records,
                                             const std::vector<std::string> &names);
