// The box of an area that has reached its max_files, shared by upload and
// move: neither takes an area past it.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

inline constexpr char area_full_text[] = "\n\n\n                        Max Numbers of Files Reached";

// True when an area holding `count` records takes no more: max_files is
// read as a signed 16-bit number, as the BBS does.
inline bool area_is_full(const directory_record &area, std::int64_t count) { return area.max_files() <= count; }
