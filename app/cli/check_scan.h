// The checks of `ambrelutil check`: what is wrong with the file areas, found
// in one pass over the BBS: each selected area's .dir and .EXT read once, its
// download directory listed once (areas that share a directory share the
// listing), every question answered from sets of names.
#pragma once

#include "app/cli/bbs_session.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One problem: its kind, the line printed for it, and what its JSON object
// ("problem", "message", then "area", "area_name", "file" where they apply
// and the other fields of its kind, as README lists them) holds.
struct check_finding {
    const char *problem = "";
    std::string message;
    int area = -1;                          // 0-based; -1 when no single area
    const std::string *area_name = nullptr;  // UTF-8
    std::string file;                       // plain name in UTF-8; empty when none
    nlohmann::ordered_json extra;                   // the kind's other fields (null when none)
    // Fields made only when the object is asked for (a long list of files).
    std::function<void(nlohmann::ordered_json &)> more;
    nlohmann::ordered_json object() const;
};

struct check_totals {
    std::size_t areas = 0, records = 0, files = 0, problems = 0;
};

// Runs every check on the areas (0-based indices), handing each finding over
// as soon as it is known, and returns the counts. With content, also the
// files of identical content.
check_totals run_checks(const bbs_session &bbs, const std::vector<int> &areas, bool content,
                        const std::function<void(const check_finding &)> &report);
