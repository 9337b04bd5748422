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

// The BBS path of the BBS file that a file just opened as a list or report
// is, or nothing when it is none of them. The download directories are
// searched only where the file can stand in one: when its own directory is
// an area's, or when it has further names (a hard link). A device or pipe is
// no BBS file.
std::optional<std::string> bbs_file_of_output(const pf_output_file &file, const config_record &config,
                                              const std::vector<directory_record> &table);
