// The two prompts that both menu reports begin with, the security level and
// the path of the file to write, and the notices they share.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/file.h"

#include <cstdint>
#include <string>
#include <string_view>

// Asks for the level (at most 3 characters, read as a decimal number the way
// the command line reads it, without a range check) and then for the path
// (at most 60 characters). False when either prompt was cancelled (Esc or
// an empty line); both prompt windows are gone when it returns.
bool ask_level_and_path(int &level, std::string &path);

// The notices for a report file that could not be created or written whole,
// or that is a file of the BBS (and so was never opened for writing).
std::string not_created_line(std::string_view what, std::string_view path);
std::string bbs_file_line(std::string_view what, std::string_view path, std::string_view bbs_file);

// Opens the report file of a menu report, refusing any file of the BBS (see
// app/bbsdata/bbs_file_set.h); *bbs_file names it then.
pf_file open_report_file(const std::string &path, const config_record &config, const directory_record *areas,
                         int16_t area_count, std::string *bbs_file);
std::string not_written_line(std::string_view what, std::string_view path);
