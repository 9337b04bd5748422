// The record that an upload or a move inserts at the front of an area's
// .dir file (through a change plan, change_plan.h).
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>

// The record with its name (in padded form), its description and, given
// the run's configuration as `upload`, its upload fields: no downloads, no
// extended description, the length of the file in the area's directory, the
// configuration's sysop as uploader, today's date and the current time. With
// no configuration the record keeps its other fields (a move).
file_record make_file_record(const directory_record &area, const char *name, const char *description,
                             const config_record *upload, file_record record);

// Today's date as the records hold it: "%02d/%02d/%02d" of month, day and
// the year's last two digits.
std::string upload_date_text();
// The same of the local date of a clock value (seconds since 1970).
std::string upload_date_text(std::uint32_t clock_seconds);
