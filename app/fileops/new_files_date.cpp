#include "app/fileops/new_files.h"

#include <cstdio>
#include <ctime>

namespace {

// The decimal number at the start of text; it ends at the first character
// that is not a digit (none at all reads as 0).
int leading_number(std::string_view text) {
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 9999) break;
    }
    return n;
}

}  // namespace

std::string date_text(const pf_date &date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", date.month, date.day, ((date.year % 100) + 100) % 100);
    return buf;
}

std::optional<pf_date> read_limiting_date(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    pf_date d;
    d.month = leading_number(text);
    d.day = leading_number(text.substr(3));
    const int yy = leading_number(text.substr(6));
    d.year = yy >= 80 ? 1900 + yy : 2000 + yy;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
    return d;
}

std::uint32_t start_of_day(const pf_date &date) {
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_isdst = -1;
    return static_cast<std::uint32_t>(std::mktime(&tm));
}
