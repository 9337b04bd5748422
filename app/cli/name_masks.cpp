/*
 * Binds the two mask options to the caller's own variables and, once they are parsed, tests names
 * against them; the tests take the masks unchecked, so masks_usable belongs between parsing and
 * the first test.
 */
#include "app/cli/name_masks.h"

#include "app/cli/messages.h"
#include "platform/dir_search.h"

void add_mask_options(CLI::App &app, std::string &mask, std::vector<std::string> &exclude, const char *mask_help) {
    app.add_option("--mask", mask, mask_help)->option_text("MASK");
    // One value per --exclude keeps it from swallowing the arguments after it, while TakeAll
    // gathers the values of repeated options.
    app.add_option("--exclude", exclude, "leave out the files this DOS mask matches (repeatable)")
        ->option_text("MASK")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

bool masks_usable(const std::string &mask, const std::vector<std::string> &exclude) {
    // Excludes come first in the copy, so with several bad masks a bad --exclude is the one
    // reported.
    std::vector<std::string> masks = exclude;
    masks.push_back(mask);
    for (const std::string &m : masks)
        if (m.empty() || m.find_first_of("\\/:") != std::string::npos) {
            print_error("mask \"" + m + "\": a mask names files of the area's own directory (no path, no drive)");
            return false;
        }
    return true;
}

bool excluded_by(const std::vector<std::string> &exclude, std::string_view name) {
    for (const std::string &m : exclude)
        if (pf_mask_match(m, name)) return true;
    return false;
}

bool picked_by_masks(const std::string &mask, const std::vector<std::string> &exclude, std::string_view name) {
    return pf_mask_match(mask, name) && !excluded_by(exclude, name);
}
