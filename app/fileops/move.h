// Move files: tagged files of one area go, each to an area the operator
// names: the file is copied into the target's download directory, the record
// (with its extended description) goes to the front of the target's .dir
// file and leaves the source's, and the source's file is deleted last. The
// steps are ordered so that an interruption at any moment leaves the file
// recorded in the source, in the target or in both, never in neither.
#pragma once

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Main-menu item "Move Files".
void move_tagged_files(int16_t area_count, directory_record *areas);

// -1 when the target area already has a record of the same file name (after
// the one-line notice), else -2.
int16_t target_has_file(int16_t target, const file_record &record, const directory_record *areas);

// Fills tagged_names from tag_list with the padded names of the tagged
// records of a .dir image, in tagging order, the entry behind the last one
// empty.
void collect_tagged_names(const dir_image &image);

// The first steps of move and delete: the area list, then the chosen area's
// file listing with tagging; Del in the listing goes back to the area list.
// Returns the area, with both windows left open (*list, *listing), or -1
// when the operator left (nothing left open).
int16_t choose_tagged_files(directory_record *areas, int16_t area_count, int16_t width, const char *tile_title,
                            int16_t *position, int16_t *list, int16_t *listing);

// Calls each(d, record) for every tagged file of the area's .dir file that
// still has a record, in tagging order, finding each by its name anew (every
// removal shifts the records behind it), until each returns false. The
// operator is told when the file is there but may not be changed.
void for_each_tagged_record(const std::string &dir_path,
                            const std::function<bool(std::uint32_t d, const file_record &record)> &each);

// Moves one file completely (copy, target record, extended description,
// source record, source file) through one plan, telling the operator of any
// step that failed.
void move_one_file(directory_record *areas, int16_t area_count, int16_t source, int16_t target,
                   const record_identity &id);
