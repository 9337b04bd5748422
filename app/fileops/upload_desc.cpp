#include "app/fileops/upload_desc.h"

#include "app/archive_desc/desc_reader.h"
#include "app/fileops/host_names.h"

#include <string>

std::optional<desc_fields> offered_description(const directory_record &area, std::string_view disk_name) {
    const std::optional<std::string> host = absolute_host_path(std::string(area.path()) + std::string(disk_name));
    if (!host) return std::nullopt;
    const desc_read read = read_archive_desc(*host);
    if (read.status != desc_status::found) return std::nullopt;
    return desc_fields_of(read.text);
}
