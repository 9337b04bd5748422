// The main menu's operations, by item, and the pick list's hot keys. A null
// entry does nothing.
#include "app/frame/operations.h"

#include "app/areas/manage_areas.h"
#include "app/dialogs/hotkeys.h"
#include "app/fileops/archive_view.h"
#include "app/fileops/change_info.h"
#include "app/fileops/delete.h"
#include "app/fileops/move.h"
#include "app/fileops/new_files.h"
#include "app/fileops/search.h"
#include "app/fileops/shell.h"
#include "app/fileops/sort_areas.h"
#include "app/fileops/upload.h"
#include "app/fileops/virus_scan.h"
#include "app/reports/master_list_menu.h"
#include "app/reports/report_by_dates.h"

menu_operation menu_operations[menu_item_count] = {
    change_file_information, //  1 Change File Information
    master_list_interactive, //  2 Create Master File List
    report_by_dates,         //  3 Create Report By Dates
    delete_tagged_files,     //  4 Delete Files
    manage_file_areas,       //  5 Manage File Areas
    move_tagged_files,       //  6 Move Files
    sort_one_area,           //  7 Sort Files
    sort_every_area,         //  8 Sort Files(ALL)
    upload_to_area,          //  9 Upload Files
    upload_to_all_areas,     // 10 Upload Files(ALL)
    [](int16_t area_count, directory_record *areas) { virus_scan(area_count, areas); },  // 11 Virus Scan Files
};

void run_menu_item(int16_t item, int16_t area_count, directory_record *areas) {
    if (item < 1 || item > menu_item_count) return;
    if (menu_operation op = menu_operations[item - 1]) op(area_count, areas);
}

void install_hotkeys() {
    hotkeys = pick_list_hotkeys{};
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
