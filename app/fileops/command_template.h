// Command lines for archivers and the scanner: filling a command template,
// and finding the archiver entries that serve a stored file.
#pragma once

#include "app/bbsdata/records.h"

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

// The text after the last "." of a stored name, trailing blanks kept
// ("DOC     .TX " -> "TX "); nothing when the name has no ".".
std::optional<std::string_view> extension_of(std::string_view stored_name);

// True when the archiver entry serves files of this extension: the two are
// equal without regard to case.
bool archiver_serves(const archiver_entry &entry, std::string_view extension);
