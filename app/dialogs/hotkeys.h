// The sub-operations that the pick list's hot keys start. The operations
// themselves live above the dialogs; the program fills this table in at
// start-up. A null entry makes its key do nothing.
#pragma once

#include <cstdint>

struct directory_record;

struct pick_list_hotkeys {
    // D: the command shell. The pick list switches the cursor on around it.
    void (*shell)() = nullptr;
    // N: the new-file scan over the area table.
    void (*new_file_scan)(const directory_record *areas, int16_t area_count) = nullptr;
    // S: search the descriptions of all areas for a text.
    void (*search_descriptions)(const directory_record *areas, int16_t area_count) = nullptr;
    // F: find files by mask in all areas.
    void (*find_files)(const directory_record *areas, int16_t area_count) = nullptr;
    // V: the archive view of item (1-based) of the file listing of current_area.
    void (*view_archive)(int16_t item) = nullptr;
};

extern pick_list_hotkeys hotkeys;
