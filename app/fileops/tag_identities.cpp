/*
 * Turns the listing's tags into record identities once, then loads the .dir image again before
 * each callback, so a record that has gone in the meantime is passed over.
 */
#include "app/fileops/tag_identities.h"

#include "app/bbsdata/dir_records.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/tags.h"
#include "app/fileops/move.h"

void for_each_tagged_identity(const std::string &dir_path, const std::function<bool(const record_identity &id)> &each) {
    dir_image image;
    const write_status opened = load_dir_for_change(dir_path, image);
    if (opened.code == write_status::failed) write_failure_box(opened.file);
    if (!opened.ok()) return;
    collect_tagged_names(image);
    for (const record_identity &id : collect_tagged_identities(image, std::span<const std::int16_t>(tag_list, tag_max))) {
        // Picks up what the previous callback changed; a failure here ends the walk without a box.
        if (!load_dir_for_change(dir_path, image).ok()) return;
        if (!find_record(image, id)) continue;  // no longer there as tagged
        if (!each(id)) return;
    }
}
