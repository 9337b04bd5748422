// The AREA argument of the commands that change named files, and what they
// read of the area it names.
#pragma once

#include "app/cli/area_contents.h"
#include "app/cli/bbs_session.h"

#include <optional>
#include <string>
#include <string_view>

// The area an AREA argument names, or -1 after printing the error.
int named_area(const bbs_session &bbs, const std::string &argument);

// The area's records, or nothing after printing the error.
std::optional<area_records> records_of(const bbs_session &bbs, int index);

// Whether the file a stored name names is in the area's directory (a name
// that is not plain names no file).
bool present_on_disk(const directory_record &area, std::string_view stored_name);
