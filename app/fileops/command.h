// Command lines for child programs: filling a command template, the plain
// name of a stored file, the archiver entries that serve a file, and making a
// directory current.
#pragma once

#include "app/bbsdata/records.h"
#include "platform/child.h"
#include "platform/file.h"

#include <optional>
#include <string>
#include <string_view>

// Fills a command template: "%1" to "%5" stand for the arguments; "%" and any
// other character after it are dropped, and so is a "%" at the very end.
// Every argument that is not empty goes in shell-quoted, so that a file name
// (uploaders choose them) is always one word and never runs a command; an
// empty argument leaves nothing. Templates should therefore name "%1" bare,
// not inside quotes of their own.
void expand_command(std::string &destination, std::string_view command_template, std::string_view arg1,
                    std::string_view arg2 = {}, std::string_view arg3 = {}, std::string_view arg4 = {},
                    std::string_view arg5 = {});

// A text as one word for /bin/sh: in single quotes, each "'" as '\''.
std::string shell_quoted(std::string_view text);

// The plain name of a stored name or path: everything up to the last "\",
// ":" or "/" removed, A-Z in lower case, every blank removed
// ("TEST    .ZIP" -> "test.zip").
std::string file_name_of(std::string_view path);

// The text after the last "." of a stored name, trailing blanks kept
// ("DOC     .TX " -> "TX "); nothing when the name has no ".".
std::optional<std::string_view> extension_of(std::string_view stored_name);

// True when the archiver entry serves files of this extension: the two are
// equal without regard to case.
bool archiver_serves(const archiver_entry &entry, std::string_view extension);

// Makes a directory current: a trailing "\" is dropped unless the path is "\"
// or a drive root ("X:\"); a drive letter names the drive's mapped directory
// (see platform/path.h). False when it cannot be made current.
bool change_to_directory(std::string_view path);

// The host path, made absolute, that a BBS path names; nothing when it does
// not resolve (an unmapped drive) or the current directory is unknown.
std::optional<std::string> absolute_host_path(std::string_view bbs_path);

// The host path, made absolute, of the file a stored name names in an area:
// the area's path followed by file_name_of(name). Nothing when the path does
// not resolve (an unmapped drive).
std::optional<std::string> archive_host_path(const directory_record &area, std::string_view stored_name);

// The device layer's way of handing the terminal to a child program and
// taking it back with the screen repainted.
const pf_terminal_hooks &device_terminal_hooks();

// A command line through /bin/sh -c with the terminal handed over; the
// child's standard output goes to stdout_fd when that is not -1.
int run_command_line(const std::string &command_line, int stdout_fd = -1);

// Reads file record n (at n * 144) of an open .dir file. False when it is not
// there in full.
bool read_file_record(pf_file &dir_file, int n, file_record &record);
