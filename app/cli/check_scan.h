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

// One problem: its JSON object (with "problem", "message" and the fields of
// its kind, as README lists them) and the line printed for it.
struct check_finding {
    nlohmann::json object;
    const std::string &message() const { return object.at("message").get_ref<const std::string &>(); }
};

struct check_totals {
    std::size_t areas = 0, records = 0, files = 0, problems = 0;
};

// Runs every check on the areas (0-based indices), handing each finding over
// as soon as it is known, and returns the counts. With content, also the
// files of identical content.
check_totals run_checks(const bbs_session &bbs, const std::vector<int> &areas, bool content,
                        const std::function<void(const check_finding &)> &report);
