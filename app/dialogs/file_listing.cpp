// The listing window: every record printed into the virtual screen first, so
// that scrolling never reads the disk again.
#include "app/dialogs/file_listing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/bbs_config.h"
#include "app/bbsdata/dir_read.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/row_text.h"
#include "platform/file.h"
#include "window/window.h"

directory_record current_area;
std::vector<file_record> listed_records;

namespace {

// The title lives as long as the window: the library keeps only the pointer.
char listing_title[96];

int16_t no_files_box(int16_t *window) {
    *window = open_message_box(any_key_title, "\n\n\n                            No Files In Directory ");
    return pick_escape;
}

// A row holds at most 79 characters: the 80th would carry the text cursor on
// to the next row, so that the line end left one empty and every later file
// stood a row below its item. Only a long size text (10000K and more) with a
// long description comes that far; the description is then cut.
constexpr std::size_t row_room = 79;

void print_row(int16_t w, const area_file_index &index, const file_record &rec, bool tagging, bool last) {
    const std::string name = row_text(rec.filename()), size = size_text(index, rec);
    std::string description = row_text(rec.description());
    const std::size_t used =
        (tagging ? 2 : 1) + std::max<std::size_t>(13, name.size()) + std::max<std::size_t>(5, size.size()) + 1;
    description.resize(std::min(description.size(), used < row_room ? row_room - used : 0));
    vs_printf(w, 0, 4, 0, tagging ? "  %-13s" : " %-13s", name.c_str());
    vs_printf(w, 0, 5, 0, "%5s", size.c_str());
    vs_printf(w, 0, 3, 0, last ? " %s" : " %s\n", description.c_str());
}

}  // namespace

int16_t list_area_files(const directory_record *areas, int16_t area, int16_t *window,
                        int16_t tagging, int16_t start, int16_t area_count) {
    current_area = areas[area];
    listed_records.clear();
    // Opened for writing as well: a .dir file that cannot be written is
    // listed as having no files.
    pf_file f = pf_open(area_dir_path(bbs_config, current_area), pf_mode::read_write);
    if (!f) return no_files_box(window);
    dir_header header;
    if (!read_dir_header(f, header)) return no_files_box(window);
    const int16_t count = int16_t(header.record_count());
    if (count <= 0) return no_files_box(window);

    const std::string name(current_area.name());
    std::snprintf(listing_title, sizeof listing_title, "%s : %d File(s)", name.c_str(), count);
    // More files than a virtual screen can hold are cut to what fits.
    const int16_t rows = count < listing_max_rows ? count : listing_max_rows;
    const int16_t vs_rows = header.file_count() < 11 ? int16_t(11) : rows;
    const int16_t w = wn_createw({.vs_rows = vs_rows, .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                  .width = 80, .tile_title = listing_title});
    *window = w;
    wn_openw(w);

    // Read every row first, so that the last one printed is known even when
    // the file holds fewer records than its header counts.
    const area_file_index index(current_area);
    const std::vector<file_record> records = read_dir_records(f, 1, std::uint32_t(rows));
    pf_close(f);
    listed_records = records;
    const int16_t shown = int16_t(records.size());
    for (int16_t i = 0; i < shown; ++i) print_row(w, index, records[size_t(i)], tagging != 0, i + 1 == shown);
    const int16_t r = pick_list(w, {.count = shown, .start = start, .tagging = tagging != 0, .clear = true,
                                    .archive_view = true, .del_closes = true, .areas = areas,
                                    .area_count = area_count});
    return r == pick_empty ? pick_escape : r;  // a header that counts records the file lacks
}
