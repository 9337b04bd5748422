// Main-menu item 3: the report by dates, every visible area's files newest
// first with upload date, download count and size.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <string_view>

// Row 2 (and 4) of the report, 64 equals signs, and the 62 shown instead in
// the progress window.
inline constexpr std::string_view report_rule_row =
    "================================================================\n";
inline constexpr std::string_view report_rule_echo =
    "==============================================================\n";

// Row 5: "Name:%s  Uploaded:%s  Times D/Led:%3x  Size:%s\n".
std::string report_file_row(const file_record &record, std::string_view size_text);
// The same row appended to `row`.
void append_report_file_row(std::string &row, const file_record &record, std::string_view size_text);

// Writes the report for the keyed level and path. The records of each area
// are put in order on a work copy of its .dir file, made under a name of its
// own in temp_dir and removed again, so the area's own files are never
// touched. A key pressed while it runs ends the report after the current
// area. A report file that cannot be created is told in a box naming it.
void report_by_dates(const config_record &config, directory_record *areas, int16_t area_count);
