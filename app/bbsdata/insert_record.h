// The record that an upload (or a move) inserts at the front of an area's
// .dir file.
#pragma once

#include "app/bbsdata/records.h"
#include "app/bbsdata/write_status.h"

#include <cstdint>
#include <string>

// Makes the record's name, description and (with `upload`) its upload fields
// and inserts it as record 1 of the area's .dir file.
write_status insert_file_record(int16_t area, const directory_record *areas, const char *name,
                                const char *description, int16_t upload, file_record record);

// Today's date as the records hold it: "%02d/%02d/%02d" of month, day and
// the year's last two digits.
std::string upload_date_text();
