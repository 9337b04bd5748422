// A toss: the TICs of the inbound directories read, each decided
// (tic_checks.h), the files to toss brought into their areas by one change
// plan (the file into the area, its .EXT entry and record), one journal
// entry that undo takes back, then, once the entry is complete, the inbound
// file and the TIC deleted,
// and the bad ones moved with their files into the bad directory beside a
// NAME.reason text. A rerun after an interruption finds a file whose TIC is
// still there already recorded with its CRC and only finishes the clean-up.
#pragma once

#include "app/bbsdata/records.h"
#include "app/toss/tic_checks.h"
#include "app/toss/toss_config.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct toss_run_options {
    std::vector<toss_inbound> inbound;  // host directories
    std::string bad_dir;                // host directory
    bool dry_run = false;
    bool retry_bad = false;  // the bad directory's TICs are tossed again
    bool tic_date = false;   // records dated by the TIC's Date (seconds since 1970) where it gives one
    std::int64_t now = 0;    // seconds since 1970
    std::string journal_name = "ambrelutil toss";  // the journal entry's name, as the history shows it
};

// What became of one TIC.
struct toss_report {
    std::string tic;   // host path of the TIC as found
    std::string file;  // its File
    tic_verdict verdict = tic_verdict::toss;
    std::string reason;  // held, bad: the reason word
    std::string detail;  // more about the reason, for the person
    int area = -1;       // 0-based, when known
    std::string stored;  // the name in the area
    bool cleanup_only = false;   // an earlier run had recorded it; only the clean-up was left
    std::vector<int> also_in;    // other areas that record the name
    std::vector<std::string> replaced;  // the names of the records its Replaces replaced
    std::string origin;                 // its Origin
    std::string failure;         // the change could not be made (it stays in the inbound): why
    file_record record;          // toss: the record
    std::string extended;        // toss: the .EXT text
    int item = -1;               // its item in the plan
    std::vector<std::string> clean_up;  // the host files deleted once the entry is complete
};

// Runs the toss. The reports come in the order the TICs were decided: by
// file name, several TICs for one name in Path/Date order.
std::vector<toss_report> run_toss(const config_record &config, const std::vector<directory_record> &table,
                                  const toss_config &toss, const toss_run_options &options);

// The order key of a TIC among others for the same name: the time of its
// first Path line (its second word), else a Date of digits, else 0.
std::uint64_t tic_order_key(const tic_file &tic);

// A TIC's Date as seconds since 1970, when it is a number of at most 32 bits.
std::optional<std::uint32_t> tic_date_seconds(const tic_file &tic);
