/*
 * Judges a file name found on disk by two questions: whether the area already records its padded
 * form, and whether that form, looked up in the directory, leads back to the same file.
 */
#include "app/change/upload_candidates.h"

#include "app/bbsdata/names.h"
#include "platform/path.h"

upload_candidate look_at_upload_name(std::string_view disk_name, const std::unordered_set<std::string> &recorded) {
    upload_candidate c;
    if (!pf_is_short_name(disk_name)) {
        c.skip = upload_skip::no_dos_name;
        return c;
    }
    c.padded = padded_form(disk_name);
    if (recorded.count(c.padded)) c.skip = upload_skip::recorded;
    return c;
}

bool uploadable_name(const pf_dir_listing &directory, std::string_view disk_name) {
    if (!pf_is_short_name(disk_name)) return false;
    const std::string *found = directory.entry_for(pf_plain_name(disk_name));
    const std::string *stored = found ? directory.entry_for(pf_plain_name(padded_form(disk_name))) : nullptr;
    // Comparing the entries found, not the names asked for, lets a padded form that is spelled
    // differently still pass when it reaches the same file.
    return stored && *found == *stored;
}

bool uploadable_name(const directory_record &area, std::string_view disk_name) {
    return uploadable_name(pf_dir_listing::of_bbs_dir(area.path()), disk_name);
}

bool uploadable_name(const pf_dir_listing &directory, std::string_view disk_name, std::string_view padded) {
    if (!pf_is_short_name(disk_name)) return false;
    const std::string plain = pf_plain_name(padded);
    if (plain == disk_name) return true;
    const std::string *stored = directory.entry_for(plain);
    // Here disk_name stands for its own entry, so it must be spelled exactly as in the listing;
    // another letter case can fail this comparison.
    return stored && *stored == disk_name;
}
