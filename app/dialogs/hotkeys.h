// The sub-operations that the pick list's hot keys start. The operations
// themselves live above the dialogs; the program fills this table in at
// start-up, each entry holding what it needs of the run (the configuration
// the full screen read). An empty entry makes its key do nothing.
#pragma once

#include <cstdint>
#include <functional>

struct directory_record;

struct pick_list_hotkeys {
    using area_key = std::function<void(const directory_record *areas, int16_t area_count)>;
    // D: the command shell. The pick list switches the cursor on around it.
    std::function<void()> shell;
    // N: the new-file scan over the area table.
    area_key new_file_scan;
    // S: search the descriptions of all areas for a text.
    area_key search_descriptions;
    // F: find files by mask in all areas.
    area_key find_files;
    // V: the archive view of item (1-based) of the file listing of current_area.
    std::function<void(int16_t item)> view_archive;
};

extern pick_list_hotkeys hotkeys;
