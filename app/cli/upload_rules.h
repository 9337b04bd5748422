// Which files of an area ambrelutil upload looks at, and the first look at
// each, which needs nothing of the areas before it and so is taken ahead of
// the area's turn: the names the mask finds, less those an --exclude mask
// matches and the description lists (never uploaded themselves), each
// looked at by the rules both front ends keep (app/change/upload_candidates.h).
#pragma once

#include "app/change/upload_candidates.h"
#include "app/cli/upload_descriptions.h"
#include "app/cli/upload_names.h"
#include "platform/dir_search.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// A name in an area's directory that matches and could be new.
struct upload_slot {
    std::string name, padded;
    upload_skip skip = upload_skip::none;  // a name passed over already
    char looked_at = 0, uploadable = 0;    // not bool in a vector<bool>: set from several threads
    char later = 0;                        // its description waits for the configured archiver
    std::optional<described> description;
};

// The first look at an area: the names in its directory that could be new,
// in the directory's order, with the skips found on the way.
struct area_scan {
    std::vector<upload_slot> slots;
    std::unordered_set<std::string> fresh;  // their padded names
    pf_dir_listing listing;                 // the directory's, when there are fresh names
    // The names of the --list file's entries found in the directory, upper
    // case, each with whether it is recorded already.
    std::vector<std::pair<std::string, bool>> listed;
};

// Names that describe other files and are never uploaded themselves.
bool is_description_list(std::string_view name);

// The first look at area `a`, number `index` of `names`: its directory
// searched with `mask` while its .dir file is read. May run on any thread,
// for any area, ahead of its turn. Nothing when the .dir file cannot be
// opened (the turn tells).
area_scan scan_upload_area(const directory_record &a, int index, upload_names &names, const std::string &mask,
                           const std::vector<std::string> &exclude, const upload_descriptions &descriptions);
