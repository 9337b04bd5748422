// The records that NAME arguments pick out of an area: a name matches a
// record whose file name has the same padded form (any case, padded or
// plain); each argument takes the first such record that no earlier argument
// took, so a name given twice takes two records of that name.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct named_record {
    std::string argument;     // as given
    std::uint32_t number = 0; // 1-based record number; 0: no record left of that name
    bool mask = false;        // the argument is a DOS mask
};

std::vector<named_record> pick_named_records(const std::vector<file_record> &records,
                                             const std::vector<std::string> &names);

// Whether an argument is a DOS mask ("W*.ZIP", "GAME?.ZIP") rather than a name.
bool is_name_mask(std::string_view argument);

// As pick_named_records, with masks besides names: a mask takes, in record
// order, every record whose plain name it matches that no earlier argument
// took (one named_record each), or gives one named_record of number 0 when it
// takes none; a name takes the first record of its name not taken yet.
std::vector<named_record> pick_masked_records(const std::vector<file_record> &records,
                                              const std::vector<std::string> &arguments);
