#include "app/fileops/virus_scan.h"

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/area_names.h"
#include "app/bbsdata/bbs_config.h"
#include "app/dialogs/file_listing.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/notice.h"
#include "app/dialogs/pick_list.h"
#include "app/bbsdata/dir_read.h"
#include "app/fileops/command_template.h"
#include "app/fileops/host_names.h"
#include "app/fileops/terminal_handover.h"
#include "platform/directory.h"
#include "platform/system.h"
#include "window/window.h"

#include <vector>

namespace {

int16_t remembered_area = 0;

// A new private directory under temp_dir, as an absolute host path.
std::optional<std::string> make_scan_dir() {
    if (bbs_config.temp_dir().empty()) return std::nullopt;
    const std::optional<std::string> parent = absolute_host_path(bbs_config.temp_dir());
    if (!parent) return std::nullopt;
    return pf_make_private_dir(*parent, "ambrel-scan-");
}

void report_skipped(std::string_view name) {
    const std::string text = "\n\n\n               Temporary Directory Not Usable: " + file_name_of(name) + " Skipped";
    message_box(any_key_title, text.c_str());
}

// Unpacks and scans in the private directory dir, then comes back. False
// when dir could not be made current (nothing ran then).
bool unpack_and_scan(const std::string &dir, const std::vector<std::string> &extract) {
    pf_saved_place place;
    if (!place.valid() || !change_to_directory(dir)) return false;
    {
        pf_terminal_loan loan(device_terminal_hooks());
        pf_clear_terminal();
        if (!extract.empty()) pf_run_program(extract[0], extract);
        // The sysop's own command line, given no name: a shell may expand it.
        pf_run_command(scanner_command());
    }
    place.restore();
    return true;
}

void scan_tagged(const directory_record *areas, int16_t area) {
    pf_file dir_file = pf_open(area_dir_path(bbs_config, areas[area]), pf_mode::read_only);
    if (!dir_file) return;
    const std::vector<int16_t> items(tagged_items().begin(), tagged_items().end());
    for (const int16_t item : items) {
        file_record record;
        if (read_dir_record(dir_file, item, record)) scan_file(record.filename(), areas, area);
        if (interrupt_key_pressed()) break;
    }
}

}  // namespace

std::string scanner_command() {
    const std::optional<std::string> chosen = pf_getenv("AMBREL_SCAN");
    return chosen && !chosen->empty() ? *chosen : "SCAN /NOMEM *.*";
}

void scan_file(std::string_view name, const directory_record *areas, int16_t area) {
    const directory_record &a = areas[area];
    const std::string stored(name);
    const std::optional<std::string> path = area_file_path(a, stored);
    if (!path || !file_exists(*path)) return;
    const std::optional<std::string_view> extension = extension_of(stored);
    const std::optional<std::string> archive = archive_host_path(a, stored);
    if (!extension || !archive) return;

    for (int i = 0; i < config_record::archiver_count; ++i) {
        const archiver_entry entry = bbs_config.archiver(i);
        if (!archiver_serves(entry, *extension)) continue;
        const std::vector<std::string> extract = expand_command(entry.extract_command(), *archive);
        const std::optional<std::string> dir = make_scan_dir();
        const bool scanned = dir && unpack_and_scan(*dir, extract);
        if (dir) pf_remove_tree(*dir);
        if (!scanned) {
            report_skipped(stored);
            return;
        }
    }
}

void virus_scan(const directory_record *areas, int16_t area_count) {
    if (area_count <= 0) return;
    for (;;) {
        const int16_t list = wn_createw({.vs_rows = area_count, .vs_cols = 80, .x = 1, .y = 1, .height = 10,
                                         .width = 80,
                                         .tile_title = " Select Transfer Section To Virus Scan"});
        wn_openw(list);
        print_area_names(areas, area_count, list);
        const int16_t area = pick_list(list, {.count = area_count, .start = remembered_area, .clear = true,
                                              .search_keys = true, .areas = areas, .area_count = area_count});
        if (area < 0) {
            wn_delw(list);
            return;
        }
        remembered_area = remember_position(remembered_area, area);
        int16_t listing = int16_t(wn_no_window);
        const int16_t file = list_area_files(areas, area, &listing, 1, 0, area_count);
        if (file == pick_deleted) {
            wn_delw(listing);
            wn_delw(list);
            continue;
        }
        if (file >= 0) scan_tagged(areas, area);
        if (listing != int16_t(wn_no_window)) wn_delw(listing);
        wn_delw(list);
        return;
    }
}
