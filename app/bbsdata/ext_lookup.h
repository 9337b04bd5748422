// Looking a record's entry up in its area's extended-description file
// ("%s%s.EXT" of datadir and the area's filename) on disk, as the change
// dialog does before it asks the operator anything. The file is read entry
// by entry (ext_stream.h: never the whole file into memory) and never
// written: a missing file is an empty one, and stays missing. Every change
// to the file is a plan step (app/change/change_apply.h).
#pragma once

#include "app/bbsdata/records.h"

#include <optional>
#include <string>
#include <string_view>

// The text of the first sound entry whose name has the padded form of
// `name` (same_padded_form, as the change dialog compares a record's name;
// damaged entries and one cut short by the end of the file never match), or
// nothing. *opened is false when the file is there but could not be opened
// for reading and writing, or read; a missing file is opened and empty.
std::optional<std::string> ext_find_same_file(const config_record &config, std::string_view name,
                                              const directory_record &area, bool *opened);
