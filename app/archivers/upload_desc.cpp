/*
 * Gets the description fields out of an offered file in two stages. read_offered_description tries
 * the in-process reader, and offered_description starts the configured archiver only when that
 * reader reports the format as unsupported. Both stages end in desc_fields_of with the same
 * reading, so the text is mapped alike whichever way it was obtained.
 */
#include "app/archivers/upload_desc.h"

#include "app/archive_desc/desc_reader.h"
#include "app/bbsdata/names.h"
#include "app/archivers/command_template.h"
#include "app/archivers/desc_extract.h"
#include "app/archivers/host_names.h"

#include <string>

namespace {

// The disk name is joined on as it stands; archive_host_path would put it in lower case, which can
// miss the file on a host that tells letter cases apart.
std::optional<std::string> host_path_of(const directory_record &area, std::string_view disk_name) {
    return absolute_host_path(std::string(area.path()) + std::string(disk_name));
}

}  // namespace

offered_reading read_offered_description(const directory_record &area, std::string_view disk_name,
                                         const desc_reading &reading) {
    const std::optional<std::string> host = host_path_of(area, disk_name);
    if (!host) return {};
    const desc_read read = read_archive_desc(*host);
    if (read.status == desc_status::found) return {desc_fields_of(read.text, reading), false};
    return {std::nullopt, read.status == desc_status::unsupported};
}

std::optional<desc_fields> offered_description(const config_record &config, const pf_terminal_hooks &terminal,
                                               const directory_record &area, std::string_view disk_name,
                                               const desc_reading &reading) {
    const offered_reading in_process = read_offered_description(area, disk_name, reading);
    // This also ends the call for a path that did not resolve: no fields, and no archiver started.
    if (!in_process.needs_archiver) return in_process.fields;
    // A format or method libarchive does not read: the configured archiver.
    // The extension as the stored name will have it, as the archive view and
    // the scan compare it (a two-letter one keeps its blank).
    const std::optional<std::string> host = host_path_of(area, disk_name);
    const std::string stored = padded_form(disk_name);
    const std::optional<std::string_view> extension = extension_of(stored);
    if (!host || !extension) return std::nullopt;
    const std::optional<std::string> raw = extract_desc_file(config, terminal, *host, *extension);
    if (!raw) return std::nullopt;
    return desc_fields_of(*raw, reading);
}
