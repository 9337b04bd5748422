// The plain inputs the page builders take: the site's settings, one area's
// files, and the figures gathered over all areas for the index, the new
// files and the statistics.
#pragma once

#include "app/bbsdata/records.h"
#include "app/web/html.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct web_site {
    std::string bbs_name;  // CP437, from CONFIG.DAT
    std::string title;     // UTF-8; empty: the BBS's name
    int new_days = 30;
    colour_codes_shown codes = colour_codes_shown::render;
};

struct web_file {
    file_record record;
    bool present = false;   // on disk in the area's path
    std::string extended;   // CP437; empty: none
    std::string link;       // URL of the file, ready to escape; empty: no link
};

struct web_area {
    int number = 0;  // 1-based, as the lists show it
    std::string name;  // CP437
    bool readable = true;  // the .dir file could be read
    std::uint32_t files = 0;
    std::uint64_t bytes = 0;   // recorded sizes
    std::optional<int> newest; // day of the newest upload
};

// The file of an area's page: "area-N.html".
std::string area_page_name(int number);

// A file of new.html: the file and the area it is in.
struct web_new_file {
    int day = 0;
    int area = 0;  // number
    std::size_t order = 0;  // place in its area's .dir
    web_file file;
};

struct web_top_file {
    std::uint16_t downloads = 0;
    int area = 0;
    std::size_t order = 0;
    std::string name;  // CP437, plain
};

// Everything the index, new.html and stats.html need, gathered area by area
// so that only one area's files are in memory at a time.
struct web_figures {
    std::vector<web_area> areas;
    std::map<int, std::uint32_t> uploads_by_day;  // day -> files
    std::uint32_t undated = 0;
    std::vector<web_top_file> top;         // the most downloaded, at most top_count
    std::vector<web_new_file> new_files;   // candidates within new_days of the newest day so far
    std::optional<int> newest;             // the newest day of all

    static constexpr std::size_t top_count = 20;
};

// Adds an area and its files to the figures (the area's own totals are
// counted here from the files).
void add_area_figures(web_figures &figures, const web_site &site, web_area area, const std::vector<web_file> &files);

// new.html's files once every area is in: newest first, then by area and
// place in the .dir.
std::vector<const web_new_file *> new_files_in_order(const web_figures &figures, int new_days);
