// DOS masks against names of any bytes: a name matches itself and "*.*",
// letter case never matters on either side, and the find's match on padded
// forms agrees with itself both ways round.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"

#include "app/bbsdata/names.h"
#include "app/fileops/search.h"
#include "platform/dir_search.h"
#include "platform/path.h"

namespace {

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

AMBREL_FUZZ_TARGET(mask_match) {
    fuzz_input in(data, size);
    const std::string mask = in.until(0);
    const std::string name = in.rest();

    const bool match = pf_mask_match(mask, name);
    FUZZ_CHECK(pf_mask_match(pf_upper(mask), name) == match);
    FUZZ_CHECK(pf_mask_match(lower(mask), name) == match);
    FUZZ_CHECK(pf_mask_match(mask, pf_upper(name)) == match);
    FUZZ_CHECK(pf_mask_match(mask, lower(name)) == match);
    FUZZ_CHECK(pf_mask_match(name, name));
    FUZZ_CHECK(pf_mask_match(lower(name), pf_upper(name)));
    FUZZ_CHECK(pf_mask_match("*.*", name));
    FUZZ_CHECK(pf_is_short_name(name) == pf_is_short_name(pf_upper(name)));
    if (pf_is_short_name(name)) FUZZ_CHECK(pf_mask_match("????????.???", name));

    // The find: a typed mask in padded form against stored (padded) names.
    const std::string padded_mask = padded_form(mask), stored = padded_form(name);
    FUZZ_CHECK(name_matches_mask(stored, stored));
    FUZZ_CHECK(name_matches_mask(stored, padded_mask) == name_matches_mask(padded_mask, stored));
    FUZZ_CHECK(name_matches_mask(stored, "????????.???"));
}
