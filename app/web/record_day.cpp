/*
 * Turns a record's date into a day number, counted from 1 January 1970 as day 0, and day numbers
 * back into dates. record_day() prefers the date text and falls back to the upload time;
 * date_key() and iso_date() go through civil_of_day() to give a sortable number and a text.
 */
#include "app/web/record_day.h"

#include <cstdio>

namespace {

// Gives -1 for a missing or non-digit character, which the caller's range tests then refuse.
int two_digits(std::string_view s, std::size_t at) {
    if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// Days from civil dates and back, in the Gregorian calendar (400-year eras).
int day_of_civil(const civil_date &date) {
    // Years are counted from March, which puts the leap day last. 1 March 2000 is the first day of
    // era 5: 5 * 146097 - 719468 = 11017.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    // Division rounds towards zero, so negative years are shifted first to round down.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

civil_date civil_of_day(int day) {
    const int z = day + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so the last day of a leap year does not
    // count as the next year.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    civil_date d;
    d.day = doy - (153 * mp + 2) / 5 + 1;
    d.month = mp + (mp < 10 ? 3 : -9);
    d.year = yoe + era * 400 + (d.month <= 2 ? 1 : 0);
    return d;
}

std::optional<int> record_day(const file_record &record) {
    const std::string_view text = record.date();
    const int mm = two_digits(text, 0), dd = two_digits(text, 3), yy = two_digits(text, 6);
    if (text.size() >= 8 && mm >= 1 && mm <= 12 && yy >= 0 && text[2] == text[5] && (text[2] == '/' || text[2] == '-')) {
        // Years 80 to 99 become 1980 to 1999, and 00 to 79 become 2000 to 2079.
        const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
        if (dd >= 1 && dd <= days_in_month(year, mm)) return day_of_civil({year, mm, dd});
    }
    // Reached when the text is no real date, such as 02/30/95. An upload time of 0 counts as none;
    // otherwise whole days are taken from its seconds.
    if (record.upload_time() != 0) return static_cast<int>(record.upload_time() / 86400u);
    return std::nullopt;
}

int date_key(std::optional<int> day) {
    // 0 is below the key of any date record_day() gives, so undated files sort together at one
    // end.
    if (!day) return 0;
    const civil_date d = civil_of_day(*day);
    return d.year * 10000 + d.month * 100 + d.day;
}

std::string iso_date(int day) {
    const civil_date d = civil_of_day(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}
