// The main menu's items and their operations, and the pick list's hot keys.
// A null entry does nothing.
#include "app/frame/operations.h"

#include "app/areas/manage_areas.h"
#include "app/journal/journal.h"
#include "app/dialogs/file_failure.h"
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
#include "app/menu_reports/master_list_menu.h"
#include "app/menu_reports/report_by_dates.h"

// The position in this table is what run_menu_item indexes by, so moving an entry changes which
// item number runs it. The title is also the name the item's journal entry gets.
menu_item menu_items[menu_item_count] = {
    {"Change File Information", change_file_information},
    {"Create Master File List", master_list_interactive},
    {"Create Report By Dates", report_by_dates},
    {"Delete Files", delete_tagged_files},
    {"Manage File Areas", manage_file_areas},
    {"Move Files", move_tagged_files},
    {"Sort Files", sort_one_area},
    {"Sort Files(ALL)", sort_every_area},
    {"Upload Files", upload_to_area},
    {"Upload Files(ALL)", upload_to_all_areas},
    {"Virus Scan Files", [](const config_record &config, directory_record *areas, int16_t area_count) {
         virus_scan(config, areas, area_count);
     }},
};

void run_menu_item(const config_record &config, int16_t item, directory_record *areas, int16_t area_count) {
    // main_menu gives -1 when the operator leaves, which stops here before it can index the table;
    // item 11 reaches the last entry, index 10.
    if (item < 1 || item > menu_item_count) return;
    // One journal entry for everything the operation changes, from the
    // choice of the item until it returns.
    if (menu_operation op = menu_items[item - 1].operation) {
        // Opened before the operation runs, so that a scope the operation opens itself joins this
        // one instead of making a second entry.
        journal_operation recorded(menu_items[item - 1].title, config);
        op(config, areas, area_count);
        // The changes are made; only their entry could not be completed.
        if (!recorded.finish()) journal_failure_box(recorded.failure());
    }
}

void install_hotkeys(const config_record &config) {
    // Starts from an empty table, so a key not set below keeps its default and nothing survives
    // from an earlier call.
    hotkeys = pick_list_hotkeys{};
    hotkeys.shell = run_shell;
    // The lambdas hold a reference, not a copy: a key pressed later sees the configuration as it
    // is then.
    hotkeys.new_file_scan = [&config](const directory_record *areas, int16_t count) {
        new_file_scan(config, areas, count);
    };
    // This key and the next share search_areas and differ only in the mode passed.
    hotkeys.search_descriptions = [&config](const directory_record *areas, int16_t count) {
        search_areas(config, areas, count, search_descriptions_mode);
    };
    hotkeys.find_files = [&config](const directory_record *areas, int16_t count) {
        search_areas(config, areas, count, find_by_mask_mode);
    };
    hotkeys.view_archive = [&config](int16_t item) { view_archive(config, item); };
}
