// The new contents of dirs.dat when an area is added or deleted. dirs.dat
// is a plain sequence of 141-byte area records; bytes behind the records
// that were loaded into the area table are carried along unchanged.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <string_view>
#include <vector>

// An area record with the defaults of a new area: "** NEW DIR **", NONAME,
// the given path, security level 10, 50 files at most, the rest 0.
directory_record new_area_record(std::string_view default_path);

// The file with `record` placed before area p of the table's n areas
// (behind them all when p is n): the table's records are written from the
// start, and the old bytes behind the first n + 1 records stay.
std::vector<unsigned char> dirs_with_area(const std::vector<unsigned char> &old, const directory_record *areas,
                                          int n, int p, const directory_record &record);

// The file without area d of the table's n areas: the other n - 1 records,
// then whatever lay behind the n loaded records.
std::vector<unsigned char> dirs_without_area(const std::vector<unsigned char> &old, const directory_record *areas,
                                             int n, int d);
