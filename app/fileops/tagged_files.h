// The tagged files of an area, shared by move and delete: choosing them in
// the area's file listing, naming them, and visiting each in turn.
#pragma once

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/records.h"

#include <cstdint>
#include <functional>
#include <string>

// Fills tagged_names with the padded names of the tagged records of a .dir
// image, in tagging order.
void collect_tagged_names(const dir_image &image);

// The first steps of move and delete: the area list, then the chosen area's
// file listing with tagging; Del in the listing goes back to the area list.
// Returns the area, with both windows left open (*list, *listing), or -1
// when the operator left (nothing left open).
int16_t choose_tagged_files(const config_record &config, directory_record *areas, int16_t area_count,
                            int16_t width, const char *tile_title, int16_t *position, int16_t *list,
                            int16_t *listing);

// Calls each(id) for every tagged record of the area's .dir file, in tagging
// order, until each returns false. The file is read once, as the walk
// starts, and the tags (record numbers) become identities, padded name and
// record bytes: the operations gather the answers and change the file after
// the walk, where the identities find their records however the numbers
// have shifted, and of two records of the same name the one on the tagged
// row is the one given.
// The operator is told when the file is there but may not be changed.
void for_each_tagged_identity(const std::string &dir_path, const std::function<bool(const record_identity &id)> &each);
