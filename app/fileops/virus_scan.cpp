/*
 * Lets the operator pick an area and tag files, runs an external extractor and scanner on each
 * tagged archive, and shows one combined report. virus_scan owns the windows and hands the area to
 * scan_tagged, which reads the tagged records from the .dir file and passes each name to
 * scan_file; that one calls unpack_and_scan for the child programs. The tags and the process's
 * current directory are shared state, so the directory must be put back before other file work
 * goes on.
 */
#include "app/fileops/virus_scan.h"

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/area_names.h"
#include "app/dialogs/file_listing.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/notice.h"
#include "app/dialogs/pick_list.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/archivers/command_template.h"
#include "app/archivers/host_names.h"
#include "app/fileops/terminal_handover.h"
#include "app/fileops/viewer.h"
#include "platform/temp_stream.h"
#include "platform/directory.h"
#include "platform/system.h"
#include "window/window.h"

#include <cstdio>
#include <vector>

namespace {

// Kept between calls, so the area list opens at the last chosen area; Esc in that list leaves it
// unchanged.
int16_t remembered_area = 0;

void report_skipped(std::string_view name) {
    const std::string text = "\n\n\n               Temporary Directory Not Usable: " + file_name_of(name) + " Skipped";
    message_box(any_key_title, text.c_str());
}

// Unpacks and scans in the private directory dir, then comes back; the
// scanner's standard output goes to output (when not null; else to the
// terminal). The scanner's exit status, or nothing when dir could not be
// made current (nothing ran then).
std::optional<int> unpack_and_scan(const std::string &dir, const std::vector<std::string> &extract,
                                   std::FILE *output) {
    pf_saved_place place;
    if (!place.valid() || !change_to_directory(dir)) return std::nullopt;
    int status = -1;
    {
        // The inner block ends the loan before the directory is restored and control returns, so
        // later message boxes and windows draw on a terminal the program has back.
        pf_terminal_loan loan(device_terminal_hooks());
        pf_clear_terminal();
        if (!extract.empty()) pf_run_program(extract[0], extract);
        // The sysop's own command line, given no name: a shell may expand it.
        pf_child_options options;
        if (output) options.stdout_fd = fileno(output);
        status = pf_run_command(scanner_command(), options);
    }
    place.restore();
    return status;
}

// Appends the rest of `from` (read from its start) to `to`.
void append_stream(std::FILE *from, std::FILE *to) {
    std::fflush(from);
    // The scanner wrote through the same open file, which leaves its position at the end; without
    // the rewind nothing would be read.
    std::rewind(from);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, from)) > 0) std::fwrite(buffer, 1, n, to);
}

void scan_tagged(const config_record &config, const directory_record *areas, int16_t area) {
    pf_file dir_file = pf_open(area_dir_path(config, areas[area]), pf_mode::read_only);
    if (!dir_file) return;
    temp_stream report = open_temp_stream();
    bool scanned = false;
    const std::vector<int16_t> items(tagged_items().begin(), tagged_items().end());
    for (const int16_t item : items) {
        file_record record;
        // scan_file stands left of || so that it runs for each readable record; the other way
        // round, the first success would short-circuit the rest.
        if (read_dir_record(dir_file, item, record))
            scanned = scan_file(config, record.filename(), areas, area, report.get()) || scanned;
        if (interrupt_key_pressed()) break;
    }
    if (scanned && report) show_text_file(report.get(), viewer_scan);
}

}  // namespace

std::string scanner_command() {
    // A variable that is set but empty counts as unset.
    const std::optional<std::string> chosen = pf_getenv("AMBREL_SCAN");
    return chosen && !chosen->empty() ? *chosen : "SCAN /NOMEM *.*";
}

std::string scan_verdict(int status) {
    if (status == 0) return "No Virus Found";
    if (status == 1) return "Virus Found";
    // Reached by negative values only. A shell that cannot find its command conventionally exits
    // with 127, which reads "Scanner Error (Exit Status 127)".
    if (status < 0) return "Scanner Could Not Be Started";
    return "Scanner Error (Exit Status " + std::to_string(status) + ")";
}

bool scan_file(const config_record &config, std::string_view name, const directory_record *areas, int16_t area,
               std::FILE *report) {
    const directory_record &a = areas[area];
    const std::string stored(name);
    const std::optional<std::string> path = area_file_path(a, stored);
    if (!path || !file_exists(*path)) return false;
    const std::optional<std::string_view> extension = extension_of(stored);
    const std::optional<std::string> archive = archive_host_path(a, stored);
    if (!extension || !archive) return false;

    // The stored name is padded with blanks; the report shows "FOO     .ZIP" as "FOO.ZIP".
    std::string shown_name;
    for (char c : stored)
        if (c != ' ') shown_name += c;
    bool scanned = false;
    // There is no break after a match: if two entries serve the extension, the archive is unpacked
    // and scanned twice, each time in a fresh directory and with its own verdict line.
    for (int i = 0; i < config_record::archiver_count; ++i) {
        const archiver_entry entry = config.archiver(i);
        if (!archiver_serves(entry, *extension)) continue;
        // The extract command runs with the work directory current, so a relative archive path
        // would be looked up there.
        const std::vector<std::string> extract = expand_command(entry.extract_command(), *archive);
        const temp_stream output = open_temp_stream();
        const std::optional<std::string> dir = make_work_dir(config, "ambrel-scan-");
        const std::optional<int> status = dir ? unpack_and_scan(*dir, extract, output.get()) : std::nullopt;
        // Removed before the status is looked at, so the early return below leaves no directory
        // behind; unpack_and_scan has already left it.
        if (dir) pf_remove_tree(*dir);
        if (!status) {
            if (report)
                std::fprintf(report, "%s: Not Scanned (Temporary Directory Not Usable)\n\n", shown_name.c_str());
            report_skipped(stored);
            // True here when an earlier entry's scan ran before this one failed.
            return scanned;
        }
        scanned = true;
        if (report) {
            std::fprintf(report, "%s: %s\n", shown_name.c_str(), scan_verdict(*status).c_str());
            if (output) append_stream(output.get(), report);
            std::fputs("\n", report);
        }
    }
    return scanned;
}

void virus_scan(const config_record &config, const directory_record *areas, int16_t area_count) {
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
        // Still wn_no_window afterwards if no listing window was opened; the check before the
        // final delete relies on this.
        int16_t listing = int16_t(wn_no_window);
        const int16_t file = list_area_files(config, areas, area, &listing, 1, 0, area_count);
        if (file == pick_deleted) {
            wn_delw(listing);
            wn_delw(list);
            continue;
        }
        if (file >= 0) scan_tagged(config, areas, area);
        if (listing != int16_t(wn_no_window)) wn_delw(listing);
        wn_delw(list);
        return;
    }
}
