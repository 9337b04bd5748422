// The records that an upload or a move inserts at the front of an area's
// .dir file (through a change plan, change_plan.h).
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>

// The record a move brings into another area: every byte of `record` kept
// but its name, brought into padded form (its description is stored again,
// the slot's bytes after it kept).
file_record moved_record(file_record record);

// The record of a new upload: `record` with the name (in padded form), the
// description and the upload fields: no downloads, no extended description,
// owner user 1 of system 0, the length of the file in the area's directory,
// the configuration's sysop as uploader (cut at 36 characters), today's date
// and the current time; the file's own date and its type byte (offsets
// 118..127) zeros. The bytes after a text's NUL stay as `record` has them.
file_record new_upload_record(const config_record &config, const directory_record &area, const char *name,
                              const char *description, file_record record = file_record());
// The same with the file's length given, for a file not yet in the area's
// directory (a toss records it before the file is there under its name).
file_record new_upload_record_of_size(const config_record &config, const char *name, const char *description,
                                      std::uint32_t size, file_record record = file_record());

// Today's date as the records hold it: "%02d/%02d/%02d" of month, day and
// the year's last two digits.
std::string upload_date_text();
// The same of the local date of a clock value (seconds since 1970).
std::string upload_date_text(std::uint32_t clock_seconds);
