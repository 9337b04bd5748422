// Reading an area's .dir file whole before a change: opened for reading and
// writing, as the change that follows needs it, so that a file that may not
// be written is told before the operator is asked anything. The change
// itself is a plan step (app/change/change_apply.h).
//
// A file that cannot be opened for reading and writing is `missing` when it
// is not there at all and `failed` when it is there but may not be written.
#pragma once

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/write_status.h"

#include <string_view>

// Opens the file for reading and writing and reads it whole into `image`; a
// file longer than dir_image_limit (dir_read_at.h) is `failed` and
// `damaged`, nothing more than the bound read.
write_status load_dir_for_change(std::string_view dir_path, dir_image &image);
