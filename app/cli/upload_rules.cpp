/*
 * Takes the first look at one area and sorts the names found in its directory into slots for its
 * turn. The search runs on a second thread while names_of reads the .dir, and both must be done
 * before the loop, which checks each name against the recorded ones.
 */
#include "app/cli/upload_rules.h"

#include "app/cli/name_masks.h"
#include "platform/path.h"

#include <future>

bool is_description_list(std::string_view name) {
    for (const char *list : {"FILES.BBS", "DESCRIPT.ION", "FILE_ID.DIZ"})
        if (pf_same_ignoring_case(name, list)) return true;
    return false;
}

area_scan scan_upload_area(const directory_record &a, int index, upload_names &names, const std::string &mask,
                           const std::vector<std::string> &exclude, const upload_descriptions &descriptions) {
    // The directory is searched while the .dir file is read.
    auto searched = std::async(std::launch::async, [&] { return pf_scan_files(std::string(a.path()) + mask); });
    const upload_names::area_names &recs = names.names_of(index);
    pf_dir_scan dir = searched.get();
    area_scan found;
    if (!recs.opened) return found;
    for (const std::string &name : dir.names) {
        const bool listed = descriptions.lists(name);
        if (is_description_list(name) || excluded_by(exclude, name)) {
            // A listed name that is passed over here is still noted, as found but not recorded.
            if (listed) found.listed.emplace_back(pf_upper(name), false);
            continue;
        }
        upload_candidate c = look_at_upload_name(name, recs.names);
        if (listed) found.listed.emplace_back(pf_upper(name), c.skip == upload_skip::recorded);
        // This skip keeps a slot, so the turn can still tell of it; a recorded name gets none.
        if (c.skip == upload_skip::no_dos_name) {
            found.slots.push_back({name, {}, c.skip, 0, 0, 0, std::nullopt});
            continue;
        }
        if (c.skip == upload_skip::recorded) continue;
        // The set copies the padded name before the next line moves it away.
        found.fresh.insert(c.padded);
        found.slots.push_back({name, std::move(c.padded), upload_skip::none, 0, 0, 0, std::nullopt});
    }
    // The same listing answers every name's DOS-form check at the area's turn.
    if (!found.fresh.empty()) found.listing = std::move(dir.listing);
    return found;
}
