/*
 * Looks up a record of the current area's directory file, finds the archive it names, and shows
 * the output of each matching archiver's list command in the viewer. Each check that fails before
 * the loop ends the call without a message.
 */
#include "app/fileops/archive_view.h"

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/file_listing.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/archivers/command_template.h"
#include "app/archivers/host_names.h"
#include "app/fileops/terminal_handover.h"
#include "app/fileops/viewer.h"
#include "platform/temp_stream.h"

#include <string>

void view_archive(const config_record &config, int16_t item) {
    const directory_record area = current_area;
    pf_file dir_file = pf_open(area_dir_path(config, area), pf_mode::read_only);
    if (!dir_file) return;
    file_record record;
    if (!read_dir_record(dir_file, item, record)) return;
    const std::string name(record.filename());
    const std::optional<std::string> path = area_file_path(area, name);
    if (!path || !file_exists(*path)) return;
    const std::optional<std::string> archive = archive_host_path(area, name);
    const std::optional<std::string_view> extension = extension_of(name);
    if (!archive || !extension) return;

    // There is no stop at the first match: two entries serving the extension give two listings,
    // one after the other in configuration order.
    for (int i = 0; i < config_record::archiver_count; ++i) {
        const archiver_entry entry = config.archiver(i);
        if (!archiver_serves(entry, *extension)) continue;
        const std::vector<std::string> command = expand_command(entry.list_command(), *archive);
        // Opened anew for each entry, so one listing never mixes with another; if it can't be
        // opened, only this entry is skipped.
        temp_stream listing = open_temp_stream();
        if (!listing) continue;
        run_program_words(command, fileno(listing.get()));
        show_text_file(listing.get(), viewer_archive);
    }
}
