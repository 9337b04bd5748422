// The archivers' commands: filling a command template into the argument
// vector of a program, and finding the archiver entries that serve a stored
// file.
#pragma once

#include "app/bbsdata/records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fills a command template into the words of a program's argument vector
// (the program first), with no shell anywhere: the template is split into
// words as DOS does it, at blanks and tabs, a pair of double quotes grouping
// what lies between them into the word (the quotes themselves dropped, a
// quote left open running to the end). "%1" to "%5" stand for the
// arguments, each put into its word as plain data: no character of an
// argument splits, quotes or means anything. "%" and any other character
// after it are dropped, and so is a "%" at the very end. A word made of
// nothing but empty arguments is no word; a quoted empty word ("") is one.
std::vector<std::string> expand_command(std::string_view command_template, std::string_view arg1,
                                        std::string_view arg2 = {}, std::string_view arg3 = {},
                                        std::string_view arg4 = {}, std::string_view arg5 = {});

// The text after the last "." of a stored name, trailing blanks kept
// ("DOC     .TX " -> "TX "); nothing when the name has no ".".
std::optional<std::string_view> extension_of(std::string_view stored_name);

// True when the archiver entry serves files of this extension: the two are
// equal without regard to case.
bool archiver_serves(const archiver_entry &entry, std::string_view extension);
