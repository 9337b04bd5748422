/*
 * Finds an area by trying its number, then every name, then every data file name, so a name match
 * in a later area wins over a file name match in an earlier one.
 */
#include "app/bbsdata/area_lookup.h"

#include "platform/path.h"

#include <algorithm>
#include <string>

int find_area(const std::vector<directory_record> &table, std::string_view argument) {
    // "007" gives index 6, and three digits cannot overflow stoi. "0" or a number past the table
    // is tried as a name.
    if (!argument.empty() && argument.size() <= 3 &&
        std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int number = std::stoi(std::string(argument));
        if (number >= 1 && number <= static_cast<int>(table.size())) return number - 1;
    }
    for (std::size_t i = 0; i < table.size(); ++i)
        if (pf_same_ignoring_case(table[i].name(), argument)) return static_cast<int>(i);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (pf_same_ignoring_case(table[i].filename(), argument)) return static_cast<int>(i);
    return -1;
}
