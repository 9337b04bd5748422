// The BBS as every command reads it: CONFIG.DAT in the current directory
// (ambrelutil changes into --bbs DIR first) and the area table of dirs.dat.
#pragma once

#include "app/bbsdata/area_lookup.h"
#include "app/bbsdata/records.h"

#include <string>
#include <string_view>
#include <vector>

struct bbs_session {
    config_record config;
    std::vector<directory_record> table;
};

// Loads both; on failure prints the error naming the file and returns false.
bool open_bbs(bbs_session &bbs);

// find_area (app/bbsdata/area_lookup.h) names one area by an AREA argument.

// The areas the arguments name, in the order given, each once; every area
// when there is none. On an argument that names no area, prints the error and
// returns false.
bool select_areas(const std::vector<directory_record> &table, const std::vector<std::string> &arguments,
                  std::vector<int> &areas);

// The areas of a command that takes AREA... or --all (not both, not
// neither): those named, or every area. On a wrong command line prints the
// error and returns false.
bool select_areas_or_all(const std::vector<directory_record> &table, const std::vector<std::string> &arguments,
                         bool all, std::vector<int> &areas);

// "area N (NAME)" of a 0-based index, in UTF-8.
std::string area_label(const std::vector<directory_record> &table, int index);
