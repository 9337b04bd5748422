#include "app/fileops/upload_desc.h"

#include "app/archive_desc/desc_reader.h"
#include "app/bbsdata/names.h"
#include "app/fileops/command_template.h"
#include "app/fileops/desc_extract.h"
#include "app/fileops/host_names.h"

#include <string>

std::optional<desc_fields> offered_description(const directory_record &area, std::string_view disk_name) {
    const std::optional<std::string> host = absolute_host_path(std::string(area.path()) + std::string(disk_name));
    if (!host) return std::nullopt;
    const desc_read read = read_archive_desc(*host);
    if (read.status == desc_status::found) return desc_fields_of(read.text);
    if (read.status != desc_status::unsupported) return std::nullopt;
    // A format or method libarchive does not read: the configured archiver.
    // The extension as the stored name will have it, as the archive view and
    // the scan compare it (a two-letter one keeps its blank).
    const std::string stored = padded_form(disk_name);
    const std::optional<std::string_view> extension = extension_of(stored);
    if (!extension) return std::nullopt;
    const std::optional<std::string> raw = extract_desc_file(*host, *extension);
    if (!raw) return std::nullopt;
    return desc_fields_of(*raw);
}
