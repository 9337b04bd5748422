// The new-file scan: every area's files uploaded after a date the operator
// enters, shown in the viewer.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/system.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// N of every list: asks for the limiting date, writes the report of newer
// files to a temporary file and shows it.
void new_file_scan(const config_record &config, const directory_record *areas, int16_t area_count);

// Asks for the limiting date (MM/DD/YY, Enter alone for today). -2 with the
// start of that day in calendar seconds through out, -1 when cancelled or
// not a valid date.
int16_t enter_limiting_date(std::uint32_t *out);

// Today's text and a stored date's: "%02d/%02d/%02d" of month, day and the
// year's last two digits.
std::string date_text(const pf_date &date);

// Reads a typed date: exactly 8 characters; the month is the number at the
// start, the day the number from the 4th character, the year the number from
// the 7th (each ends at the first character that is not a digit, so any
// separators do); a year 80-99 is 1980-1999, 00-79 is 2000-2079; the month
// must be 1-12 and the day 1-31 (not checked against the month's length).
std::optional<pf_date> read_limiting_date(std::string_view text);

// The calendar seconds of 00:00:00 local time on that day (a day beyond the
// month's end runs on into the next month).
std::uint32_t start_of_day(const pf_date &date);

// Writes the report: for every area whose .dir file opens, a rule of 42 "="
// after a blank, " name", the rule again, then " %s %5s %s" of the name, size
// text and description of each record uploaded after the limit.
void write_new_files_report(std::FILE *out, const config_record &config, const directory_record *areas,
                            int16_t area_count, std::uint32_t limit);
