// The log an operation keeps in its unfinished entry ("log" in its tmp
// directory), so that an operation cut short can be rolled back
// (journal_rollback.h): a line before each change, naming the file, what
// the entry keeps of it and what the change will leave there when that is
// known, and a line after it with what the change left. Each line is
// written whole and flushed before the change (or after it) is made; a last
// line without its end was cut short and tells nothing.
#pragma once

#include "app/journal/journal_store.h"

#include <string>
#include <string_view>
#include <vector>

// One file as the log tells it.
struct journal_log_file {
    std::string path;  // absolute host path, normal
    std::string kept;  // its old content in the entry; "" when it was not there
    bool left_known = false;
    journal_identity left;  // what the last change known to be done left there
    bool pending = false;   // a change begun after that, perhaps made
    bool expected_known = false;
    journal_identity expected;  // what that change leaves (present and hash), when known
};

struct journal_log {
    std::string operation;
    std::vector<std::string> areas;
    std::vector<journal_log_file> files;  // in the order first changed
};

// The lines, each with its end; paths relative to `base` as in the manifest.
std::string journal_log_start(std::string_view operation);
std::string journal_log_area(std::string_view area);
std::string journal_log_change(const std::string &kept, const journal_identity *expected, const std::string &path,
                               const std::string &base);
std::string journal_log_left(const std::string &kept, const journal_identity &left, const std::string &path,
                             const std::string &base);

// False when a whole line is not one the log is made of (the log is damaged).
bool journal_parse_log(const std::string &text, const std::string &base, journal_log &log);
