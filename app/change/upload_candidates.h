// Which files found in an area's download directory an upload records, and
// why it passes one over: the rules of both front ends. A file is looked at
// twice: first by its name alone, which needs only the names the area
// records and so can be done ahead; then at its turn, as the records added
// before it leave the area.
#pragma once

#include "app/bbsdata/records.h"
#include "app/change/area_full.h"
#include "platform/dir_search.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

// Why a file is not recorded, in the order the reasons are asked.
enum class upload_skip : std::uint8_t {
    none,            // a candidate: it is recorded
    no_dos_name,     // its name has no 8.3 form
    recorded,        // the area records that form
    other_file,      // that form, as the BBS stores it, names another file of the directory
    area_full,       // the area holds max_files records
    no_description,  // nothing describes it
};

// A name found on disk after the first look.
struct upload_candidate {
    std::string padded;                    // its padded form; empty without an 8.3 form
    upload_skip skip = upload_skip::none;  // no_dos_name, recorded or none
};

// The first look at a name found on disk, against the padded names the area
// records.
upload_candidate look_at_upload_name(std::string_view disk_name, const std::unordered_set<std::string> &recorded);

// True when a file found on disk can be recorded: its name has an 8.3 form,
// and that form, as the BBS stores it, names this very file again.
bool uploadable_name(const directory_record &area, std::string_view disk_name);
// The same with the area's directory listed once (platform/dir_search.h),
// for a scan that asks it of every file found.
bool uploadable_name(const pf_dir_listing &directory, std::string_view disk_name);
// The same for a name the listing itself holds, with its padded form at
// hand: the name reaches itself, so only the padded form is looked up, and
// not even that when it is the name again.
bool uploadable_name(const pf_dir_listing &directory, std::string_view disk_name, std::string_view padded);

// The turn of a file whose first look let it through, in an area holding
// `count` records whose padded names are `recorded`: recorded (the area got
// the name since, from the same name in another letter case), other_file,
// area_full, no_description, else none. reaches_itself() (uploadable_name)
// and described() are asked only when the reasons before them let the file
// through: finding a description may run an archiver.
template <class Reaches, class Described>
upload_skip upload_turn_skip(const std::string &padded, const std::unordered_set<std::string> &recorded,
                             const directory_record &area, std::int64_t count, Reaches &&reaches_itself,
                             Described &&described) {
    if (recorded.count(padded)) return upload_skip::recorded;
    if (!reaches_itself()) return upload_skip::other_file;
    if (area_is_full(area, count)) return upload_skip::area_full;
    if (!described()) return upload_skip::no_description;
    return upload_skip::none;
}
