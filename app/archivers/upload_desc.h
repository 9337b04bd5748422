// The description an offered file carries inside it: its description file
// (FILE_ID.DIZ, DESC.SDI) read in-process, or, for an archive the reader
// cannot read, taken out by the configured archiver (desc_extract.h), then
// mapped to the record's fields.
#pragma once

#include "app/archive_desc/desc_map.h"
#include "app/bbsdata/records.h"
#include "platform/child.h"

#include <optional>
#include <string_view>

// The fields of the description file in the area's file disk_name (its name
// as found on disk); nothing when it holds none that is usable, or is no
// archive; its text is read as `reading` says. The configuration
// gives the archivers and temp_dir; the hooks hand the terminal to an
// archiver and take it back.
std::optional<desc_fields> offered_description(const config_record &config, const pf_terminal_hooks &terminal,
                                               const directory_record &area, std::string_view disk_name,
                                               const desc_reading &reading = {});

// The in-process half of offered_description, which any thread may run: the
// fields it found, or whether only the configured archiver can tell (then
// offered_description, from one thread at a time, asks it).
struct offered_reading {
    std::optional<desc_fields> fields;
    bool needs_archiver = false;
};
offered_reading read_offered_description(const directory_record &area, std::string_view disk_name,
                                         const desc_reading &reading = {});
