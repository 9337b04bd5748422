// Host names for child programs: the plain name of a stored file, the host
// path a record's file has, making a BBS directory current, and a private
// work directory under the configuration's temp_dir.
#pragma once

#include "app/bbsdata/records.h"

#include <optional>
#include <string>
#include <string_view>

// The plain name of a stored name or path: everything up to the last "\",
// ":" or "/" removed, A-Z in lower case, every blank removed
// ("TEST    .ZIP" -> "test.zip").
std::string file_name_of(std::string_view path);

// Makes a directory current: a trailing "\" is dropped unless the path is "\"
// or a drive root ("X:\"); a drive letter names the drive's mapped directory
// (see platform/path.h). False when it cannot be made current.
bool change_to_directory(std::string_view path);

// The host path, made absolute, that a BBS path names; nothing when it does
// not resolve (an unmapped drive) or the current directory is unknown.
std::optional<std::string> absolute_host_path(std::string_view bbs_path);

// The host path, made absolute, of the file a stored name names in an area:
// the area's path followed by file_name_of(name). Nothing when the name is
// not a plain DOS name (plain_dos_name) or the path does not resolve (an
// unmapped drive).
std::optional<std::string> archive_host_path(const directory_record &area, std::string_view stored_name);

// A new private directory under the configuration's temp_dir, named prefix
// followed by six random characters (pf_make_private_dir), as an absolute
// host path. Nothing when temp_dir is empty or does not resolve, or the
// directory could not be made.
std::optional<std::string> make_work_dir(const config_record &config, std::string_view prefix);
