// Whether an area's .dir or .EXT file is damaged: longer than such a file
// can be (a .dir beyond its header and 65,535 records; an .EXT beyond
// ext_image_limit or with more entries than an area has records). No change
// ever writes such a file, so the operations that change an area look
// before they ask the operator anything.
#pragma once

#include "app/bbsdata/records.h"

#include <string>

// The BBS path of the first damaged one of the area's .dir and .EXT files,
// "" when neither is (a file that is missing or cannot be read is not
// damaged: the change tells that itself).
std::string damaged_area_file(const config_record &config, const directory_record &area);
