/*
 * Leads the operator from the area list to a tagged listing, then turns those tags into identities
 * for a caller's function. The tags are row numbers of listed_image, so they must be collected
 * while that listing is still the one they were made in.
 */
#include "app/fileops/tagged_files.h"

#include "app/bbsdata/dir_load.h"
#include "app/dialogs/area_list.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/file_listing.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/tags.h"
#include "window/window.h"

void collect_tagged_names(const dir_image &image) { tagged_names = collect_tagged_names(image, tagged_items()); }

// Loops between the two lists: only pick_deleted returns to the area list, with both windows
// deleted first because the next round opens them anew. A result of 0 or more leaves them open,
// and the caller must delete them.
int16_t choose_tagged_files(const config_record &config, directory_record *areas, int16_t area_count,
                            int16_t width, const char *tile_title, int16_t *position, int16_t *list,
                            int16_t *listing) {
    if (area_count <= 0) return -1;  // an empty list: as after Esc
    for (;;) {
        const int16_t area = pick_area(areas, area_count, width, tile_title, position, list);
        if (area < 0) {
            wn_delw(*list);
            return -1;
        }
        *listing = wn_no_window;
        const int16_t picked = list_area_files(config, areas, area, listing, 1, 0, area_count);
        if (picked >= 0) return area;
        wn_delw(*list);
        wn_delw(*listing);
        if (picked != pick_deleted) return -1;
    }
}

void for_each_tagged_identity(const std::string &dir_path, const std::function<bool(const record_identity &id)> &each) {
    dir_image image;
    // This load only decides whether the walk may start; the identities are taken from
    // listed_image, not from this image.
    const write_status opened = load_dir_for_change(dir_path, image);
    if (opened.code == write_status::failed) write_failure_box(opened);
    if (!opened.ok()) return;
    // The tags name rows of the listing: the records as it showed them.
    collect_tagged_names(listed_image);
    // The range is evaluated once, so the identities are collected before the first call of each.
    for (const record_identity &id : collect_tagged_identities(listed_image, tagged_items()))
        if (!each(id)) return;
}
