/*
 * Turns an AREA argument into an index and that index into the area's records, printing the error
 * itself so that a caller only has to stop.
 */
#include "app/cli/area_arguments.h"

#include "app/bbsdata/bbs_files.h"
#include "app/cli/messages.h"
#include "app/cli/utf8_text.h"

int named_area(const bbs_session &bbs, const std::string &argument) {
    const int index = find_area(bbs.table, argument);
    if (index < 0) print_error("no area \"" + argument + "\" (give its number, name or data file name; see: ambrelutil areas)");
    return index;
}

std::optional<area_records> records_of(const bbs_session &bbs, int index) {
    // The index is used unchecked, so a -1 from named_area must not get this far.
    const std::string path = area_dir_path(bbs.config, bbs.table[static_cast<std::size_t>(index)]);
    area_records recs = read_area_records(path);
    if (!recs.opened) {
        print_error(area_label(bbs.table, index) + ": " + file_error(cp437_to_shown_utf8(path), "cannot open", recs.error));
        return std::nullopt;
    }
    return recs;
}

bool present_on_disk(const directory_record &area, std::string_view stored_name) {
    const std::optional<std::string> path = area_file_path(area, stored_name);
    // A name that gives no path is false before the disk is asked.
    return path && file_exists(*path);
}
