// The names the areas of an upload record: each area's .dir file read once,
// by whichever thread asks first, and the other areas that record a name
// (the upload's duplicates).
//
// An area's full set of names is held only from its first look until its
// turn is over (release); what stays for the rest of the run is one index of
// every read area's names as 64-bit hashes, sorted, with the few names the
// run itself recorded. A name the index may hold is made sure of by reading
// that area's .dir for the asked names alone, so the answer is exact and the
// run holds eight bytes per record of the BBS, not its record images.
#pragma once

#include "app/cli/bbs_session.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class upload_names {
public:
    // What the walk keeps of an area's .dir file: the padded names it
    // records (and those recorded since, by the area's own turn), not the
    // records.
    struct area_names {
        std::once_flag read;
        bool opened = false;
        int error = 0;
        std::uint32_t header_count = 0;
        std::unordered_set<std::string> names;
        // After release: the hashes of the names the .dir held, sorted, and
        // the names the run recorded since.
        bool released = false;
        std::vector<std::uint64_t> hashes;
        std::unordered_set<std::string> added;
    };

    explicit upload_names(const bbs_session &bbs) : bbs_(bbs), areas_(bbs.table.size()), selected_(bbs.table.size()) {}

    // The areas of the run, whose names are kept once read.
    void select(const std::vector<int> &areas) {
        for (int i : areas) selected_[static_cast<std::size_t>(i)] = true;
    }
    // Area `index`'s names, read on the first call from any thread; not to be
    // asked for once released.
    area_names &names_of(int index);
    // Area `index`'s turn is over: its names go into the run's index and its
    // set is let go. `recorded_since` are those its turn recorded.
    void release(int index, const std::unordered_set<std::string> &recorded_since);
    // The other areas (ascending) that record each of the names: the run's
    // areas from their kept names or the index, every other area's .dir read
    // through once for just these names.
    std::unordered_map<std::string, std::vector<int>> owners_of(const std::unordered_set<std::string> &names, int index);

private:
    const bbs_session &bbs_;
    std::vector<area_names> areas_;
    std::vector<bool> selected_;
};

// The hash of a padded name the run's index holds.
std::uint64_t upload_name_hash(const std::string &padded);
