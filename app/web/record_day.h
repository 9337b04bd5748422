// The day a file was uploaded, as the BBS keeps it: its date text
// (MM/DD/YY, years from 80 in the 1900s), or, when that does not read as a
// date, its upload time. Days are counted from 1970-01-01, so they order and
// subtract; the export takes no time but these.
#pragma once

#include "app/bbsdata/records.h"

#include <optional>
#include <string>

struct civil_date {
    int year = 1970, month = 1, day = 1;
};

std::optional<int> record_day(const file_record &record);

int day_of_civil(const civil_date &date);
civil_date civil_of_day(int day);

// The day as a sortable number, YYYYMMDD; 0 for no day.
int date_key(std::optional<int> day);
// "YYYY-MM-DD".
std::string iso_date(int day);
