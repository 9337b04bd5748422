// Move files: tagged files of one area go, each to an area the operator
// names: the file is copied into the target's download directory, the record
// (with its extended description) goes to the front of the target's .dir
// file and leaves the source's, and the source's file is deleted last. The
// steps are ordered so that an interruption at any moment leaves the file
// recorded in the source, in the target or in both, never in neither.
#pragma once

#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <string_view>

// Main-menu item "Move Files".
void move_tagged_files(directory_record *areas, int16_t area_count);

// -1 when the target area already has a record of the same file name (after
// the one-line notice), else -2.
int16_t target_has_file(int16_t target, const file_record &record, const directory_record *areas);

// Moves one file completely (copy, target record, extended description,
// source record, source file) through one plan, telling the operator of any
// step that failed.
void move_one_file(directory_record *areas, int16_t area_count, int16_t source, int16_t target,
                   const record_identity &id);
