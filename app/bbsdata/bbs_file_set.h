// Which file of the BBS a file is: CONFIG.DAT, dirs.dat, an area's .dir or
// .EXT, or a download file in an area's directory, told by identity (device
// and inode), so that a link or a second name of it is found as well. A
// list or report is never written over one of them.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/file.h"

#include <optional>
#include <string>
#include <vector>

// The BBS path of the BBS file with this identity, or nothing when it is
// none of them.
std::optional<std::string> bbs_file_with_id(const pf_file_id &id, const config_record &config,
                                            const std::vector<directory_record> &table);
