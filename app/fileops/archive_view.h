// The archive view: the contents of a listed file's archive in the viewer.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// V of a file listing: item is the 1-based number of the file's record in the
// .dir file of current_area (found through the configuration's paths). Every archiver entry serving the file's
// extension runs its list command (the archive's path as %1) with the output
// captured in a temporary file, which the viewer then shows. A file that is
// absent, has no "." or no serving entry shows nothing.
void view_archive(const config_record &config, int16_t item);
