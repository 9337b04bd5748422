// The two prompts that both menu reports begin with, the security level and
// the path of the file to write, and the notices they share.
#pragma once

#include <string>
#include <string_view>

// Asks for the level (at most 3 characters, read as a decimal number the way
// the command line reads it, without a range check) and then for the path
// (at most 60 characters). False when either prompt was cancelled (Esc or
// an empty line); both prompt windows are gone when it returns.
bool ask_level_and_path(int &level, std::string &path);

// The notices for a report file that could not be created or written whole.
std::string not_created_line(std::string_view what, std::string_view path);
std::string not_written_line(std::string_view what, std::string_view path);
