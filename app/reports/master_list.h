// The master file list: its rows, the visibility rule, and the writer that
// the batch form and the menu form share.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/text_writer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Row 1, once first: "BBS Name: %s\n\n".
std::string list_head_row(std::string_view bbs_name);
// Row 2, per listed area: "\n%s: %d Files\n" with the area's count.
std::string list_area_row(std::string_view area_name, std::uint16_t count);
// Row 3, after each area row: 41 equals signs and a line end.
inline constexpr std::string_view list_separator_row = "=========================================\n";
// Row 4, per file: "%s %5s %s\n" of filename, size text (right-aligned in 5
// columns, never cut) and description. Appended to `out`.
void append_list_file_row(std::string &out, std::string_view filename, std::string_view size_text,
                          std::string_view description);
// Row 5, once last: "\nTotal Number of Downloadable Files : %u\n".
std::string list_total_row(std::uint32_t total);

// An area is visible at a level when its dsl is not greater than the level.
bool area_visible(const directory_record &area, int level);

// How the two forms of the list differ, and what the menu form echoes.
struct master_list_options {
    // Batch form: a visible area whose .dir file cannot be opened is listed
    // with 0 files. The menu form leaves such an area out.
    bool list_unreadable_areas = true;
    // Called for each area that gets listed, before its rows.
    std::function<void(int area_index)> on_area;
    // Called with rows 2, 3 and 4 exactly as written to the file.
    std::function<void(std::string_view row)> on_row;
    // Asked after each area (listed or not); true ends the list there.
    std::function<bool()> stop_requested;
};

// Writes the whole list (rows 1 to 5) for a level and returns the total
// number of files listed (32 bits: no wrap above 65535). Each .dir file is
// streamed record by record; at most one is open at a time.
std::uint32_t write_master_list(pf_text_writer &out, const config_record &config,
                                const std::vector<directory_record> &table, int level,
                                const master_list_options &options = {});
