/*
 * Binds the pick list's hot keys to their operations; both searches run through search_areas, so a
 * lambda taking just the area table and count supplies the mode for each.
 */
#include "app/fileops/search_hotkeys.h"

#include "app/dialogs/hotkeys.h"
#include "app/fileops/archive_view.h"
#include "app/fileops/new_files.h"
#include "app/fileops/search.h"
#include "app/fileops/shell.h"

void install_hotkeys() {
    hotkeys.shell = run_shell;
    hotkeys.new_file_scan = new_file_scan;
    hotkeys.search_descriptions = [](const directory_record *areas, int16_t count) {
        search_areas(areas, count, search_descriptions_mode);
    };
    hotkeys.find_files = [](const directory_record *areas, int16_t count) {
        search_areas(areas, count, find_by_mask_mode);
    };
    hotkeys.view_archive = view_archive;
}
