// The description file of an archive that the in-process reader cannot read
// (ARJ, ARC, ZOO, an imploded ZIP), taken out by the configured archiver:
// its extract command for the archive's extension, with the names of the
// description files added after the archive, runs without a shell, with the
// terminal handed over through the caller's hooks (the full screen's device,
// or none for the command line), in a fresh private directory under the
// configuration's temp_dir, within a time limit; the
// directory is removed afterwards whatever happened. Only a regular file the
// archiver left directly in that directory is read, so nothing of an earlier
// archive, and nothing a link points at, is ever taken for this one's.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/child.h"

#include <optional>
#include <string>
#include <string_view>

// The archiver gets this long before it is killed.
constexpr int desc_extract_seconds = 10;

// The raw bytes (at most desc_text_limit) of FILE_ID.DIZ, else DESC.SDI (in
// any case), as an archiver serving extension takes them out of the archive
// at the absolute host path archive (each such archiver in CONFIG.DAT's
// order until one leaves a file). Nothing when no archiver serves the
// extension, temp_dir gives no private directory, or no archiver left
// either file.
std::optional<std::string> extract_desc_file(const config_record &config, const pf_terminal_hooks &terminal,
                                             const std::string &archive, std::string_view extension,
                                             int time_limit_seconds = desc_extract_seconds);
