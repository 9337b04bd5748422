// The AREA argument of the commands that change named files, and what they
// read of the area it names.
#pragma once

#include "app/cli/area_contents.h"
#include "app/cli/bbs_session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The area an AREA argument names, or -1 after printing the error.
int named_area(const bbs_session &bbs, const std::string &argument);

// The area's records, or nothing after printing the error.
std::optional<area_records> records_of(const bbs_session &bbs, int index);

// The one record a NAME argument names in the area an AREA argument names:
// the area, its records and the record's number, with the words that tell
// it ("area 1 (Main Files)", "area 1 (Main Files): GAME.ZIP").
struct named_file {
    int area = -1;
    area_records recs;
    std::uint32_t number = 0;  // 1-based
    std::string label;
    std::string about;
    const file_record &record() const { return recs.records[number - 1]; }
};

// The file, or nothing after printing the error, with *status the exit
// status to end with (a usage error for an area that is not there).
std::optional<named_file> one_named_file(const bbs_session &bbs, const std::string &area, const std::string &name,
                                         int *status);

// Whether the file a stored name names is in the area's directory (a name
// that is not plain names no file).
bool present_on_disk(const directory_record &area, std::string_view stored_name);
