// What ambrelutil upload prints of each file and area: a line, or with
// --json an object, per file added, failed, recorded elsewhere or skipped,
// and the summary of the run.
#pragma once

#include "app/bbsdata/records.h"
#include "app/change/change_apply.h"
#include "app/change/change_plan.h"
#include "app/change/upload_candidates.h"

#include <cstddef>
#include <string>
#include <vector>

// What one area's walk found, in the order of the directory.
struct upload_event {
    enum kind_t { added, duplicate, skipped } kind = added;
    std::string file;        // as found on disk
    const char *reason = ""; // skipped: the JSON name of the reason
    std::string why;         // skipped: the text
    std::vector<int> areas;  // duplicate: the other areas recording the name (0-based)
    int item = -1;           // added: the plan item
    file_record record;      // added
    std::string extended;    // added: the .EXT text
    const char *source = ""; // added
    std::size_t cut_lines = 0;  // added: extended lines past the tenth, dropped
    std::vector<char32_t> unconverted;  // added: characters with no CP437 form, stored as "?"
};

// A skipped file with the JSON name of the reason and its text.
upload_event skipped_event(const std::string &file, const char *reason, std::string why);
// A file passed over for a reason of the upload rules, in the report's words.
upload_event skipped_event(const std::string &file, upload_skip why, const directory_record &area);

struct upload_totals {
    std::size_t areas = 0, added = 0, skipped = 0, duplicates = 0, failed = 0;
    std::size_t no_file = 0;  // list entries without a file
    bool list = false;        // the run read a --list file
};

class upload_report {
public:
    upload_report(const std::vector<directory_record> &table, bool json) : table_(table), json_(json) {}

    // One event of area `index`; `ok` tells whether an added file's item
    // went through (`plan` and `result` name its failures when not).
    void tell(int index, const upload_event &e, bool ok, const change_plan *plan, const plan_result *result);
    // An entry of the --list file (`name` as written, CP437) that names no
    // file of the run's areas, at line `line`.
    void tell_no_file(const std::string &name, std::size_t line);
    // The summary line (or object) of the run.
    void summary(bool dry_run) const;
    upload_totals totals;

private:
    const std::vector<directory_record> &table_;
    bool json_;
};
