// Description search and file find over all areas, shown in the viewer.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

constexpr int16_t search_descriptions_mode = 0;
constexpr int16_t find_by_mask_mode = 1;

// S and F of the area lists: asks for the text (mode 0) or the mask (mode 1),
// writes the report of every area's matching files to a temporary file and
// shows it. Esc, or Enter on an empty text, ends it without a report.
void search_areas(const config_record &config, const directory_record *areas, int16_t area_count, int16_t mode);

// True when the text, without regard to ASCII case, is a contiguous part of
// the description.
bool description_matches(std::string_view description, std::string_view text);

// True when a stored name matches a mask in padded form (padded_form of the
// typed mask): at each of the 12 places the characters are equal or either is
// "?". A name shorter than 12 counts as NULs after its end.
bool name_matches_mask(std::string_view stored_name, std::string_view padded_mask);

// Writes the report: for every area whose .dir file opens (in table order),
// an empty line, its name and a rule of 36 "=", then "%-13s %s" of each
// matching record's name and description (mode 0 shows the description in
// upper case). `what` is the search text or the typed mask.
void write_search_report(std::FILE *out, const config_record &config, const directory_record *areas,
                         int16_t area_count, int16_t mode, std::string_view what);
