// Which file of the BBS a file is: CONFIG.DAT, dirs.dat, an area's .dir or
// .EXT, or a download file in an area's directory, told by identity (device
// and inode), so that a link or a second name of it is found as well. A
// list or report is never written over one of them: every program that
// writes one opens it with open_list_file.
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

// A list or report file opened for writing, or why not.
struct list_file {
    pf_file file;                         // open when it may be written
    std::optional<std::string> bbs_file;  // the existing BBS file it is: refused, nothing written
    int error = 0;                        // errno when it could not be opened otherwise
};

// Opens a list or report file (pf_open_output): a new file may be created
// anywhere; an existing file that is one of the BBS is refused untouched.
list_file open_list_file(std::string_view bbs_path, const config_record &config,
                         const std::vector<directory_record> &table);
// The same for a host path taken as it is (ambrelutil's own paths).
list_file open_list_file_host(const std::string &host_path, const config_record &config,
                              const std::vector<directory_record> &table);

// The existing BBS file that a host path names (links followed), or nothing:
// for files written as new entries beside what stands at their path.
std::optional<std::string> bbs_file_at_host(const std::string &host_path, const config_record &config,
                                            const std::vector<directory_record> &table);
