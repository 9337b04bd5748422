// The names the areas of an upload record: each area's .dir file read once,
// by whichever thread asks first, and the other areas that record a name
// (the upload's duplicates).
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
    };

    explicit upload_names(const bbs_session &bbs) : bbs_(bbs), areas_(bbs.table.size()), selected_(bbs.table.size()) {}

    // The areas of the run, whose names are kept once read.
    void select(const std::vector<int> &areas) {
        for (int i : areas) selected_[static_cast<std::size_t>(i)] = true;
    }
    // Area `index`'s names, read on the first call from any thread.
    area_names &names_of(int index);
    // The other areas (ascending) that record each of the names: the run's
    // areas from their kept names, every other area's .dir read through once
    // for just these names.
    std::unordered_map<std::string, std::vector<int>> owners_of(const std::unordered_set<std::string> &names, int index);

private:
    const bbs_session &bbs_;
    std::vector<area_names> areas_;
    std::vector<bool> selected_;
};
