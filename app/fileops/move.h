// Move files: tagged files of one area go, each to an area the operator
// names: the file is copied into the target's download directory, the record
// (with its extended description) goes to the front of the target's .dir
// file and leaves the source's, and the source's file is deleted last. The
// steps are ordered so that an interruption at any moment leaves the file
// recorded in the source, in the target or in both, never in neither. The
// operator answers for every tagged file first; the moves are then made
// together, each .dir and .EXT file replaced once per step of the order. A
// target never gets more than its max_files records.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// Main-menu item "Move Files".
void move_tagged_files(const config_record &config, directory_record *areas, int16_t area_count);
