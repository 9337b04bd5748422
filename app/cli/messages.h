// What ambrelutil prints: result lines on standard output, errors as
// "ambrelutil: error: ..." on standard error, each naming the file and the
// reason.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// "ambrelutil: error: <text>" and a line end on standard error.
void print_error(std::string_view text);
// "<file>: <what>: <reason of errno err>", the text of an error about a file.
std::string file_error(std::string_view file, std::string_view what, int err);

// file_error for a file that did not open: a device, pipe or socket in a
// file's place (which the file layer refuses as it does a directory) is
// said to be no regular file rather than a directory.
std::string open_error(const std::string &host_path, std::string_view what, int err);

// A line on standard output (the line end is added).
void print_line(std::string_view text);
// One JSON object on one line of standard output; members keep the order
// they were put in (ordered_json), the order README shows.
void print_json_line(const nlohmann::ordered_json &object);

// A JSON string of BBS text (CP437 turned into UTF-8).
nlohmann::ordered_json json_text(std::string_view cp437);
