// The listing window: every record read first, each row printed into the
// window's virtual screen as the pick list scrolls it into view.
#include "app/dialogs/file_listing.h"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/row_text.h"
#include "platform/file.h"
#include "window/window.h"

directory_record current_area;
dir_image listed_image;

namespace {

// The title lives as long as the window: the library keeps only the pointer.
char listing_title[96];

int16_t no_files_box(int16_t *window) {
    *window = open_message_box(any_key_title, "\n\n\n                            No Files In Directory ");
    return pick_escape;
}

// A row holds at most 79 characters: the 80th would carry the text cursor on
// to the next row. Only a long size text (10000K and more) with a long
// description comes that far; the description is then cut.
constexpr std::size_t row_room = 79;

// Whether the files of the records are in the area's directory: one listing
// of the directory, made when the first row is drawn, answers every row.
class presence {
public:
    explicit presence(const directory_record &area) : area_(area) {}
    bool of(const file_record &rec) {
        if (!index_) index_.emplace(area_);
        return index_->present(rec.filename());
    }

private:
    directory_record area_;
    std::optional<area_file_index> index_;
};

// The rows of a listing, drawn as the pick list scrolls to them.
struct listing_rows {
    const dir_image &image;  // the .dir file as read
    std::size_t records;
    presence present;
    bool tagging;

    void print_row(int16_t w, int16_t row, std::size_t i) {
        const file_record rec = image.record(std::uint32_t(i + 1));
        const std::string name = row_text(rec.filename()), size = size_text_of(rec.size(), present.of(rec));
        std::string description = row_text(rec.description());
        const std::size_t used =
            (tagging ? 2 : 1) + std::max<std::size_t>(13, name.size()) + std::max<std::size_t>(5, size.size()) + 1;
        description.resize(std::min(description.size(), used < row_room ? row_room - used : 0));
        vs_locatecur(w, 0, 1, row);
        vs_printf(w, 0, 4, 0, tagging ? "  %-13s" : " %-13s", name.c_str());
        vs_printf(w, 0, 5, 0, "%5s", size.c_str());
        vs_printf(w, 0, 3, 0, " %s", description.c_str());
    }
    // Every row of the virtual screen afresh from record `first` on.
    void draw(int16_t w, int16_t first) {
        const wn_tile_record *t = wn_tile(w, 0);
        if (!t) return;
        const int16_t rows = t->vs_rows;
        vs_fillchar(w, 0, 1, 1, t->vs_cols, rows, 0, 15, 0);
        for (int16_t r = 1; r <= rows; ++r) {
            const std::size_t i = std::size_t(first + r - 2);
            if (i >= records) break;
            print_row(w, r, i);
        }
    }
};

}  // namespace

int16_t list_area_files(const config_record &config, const directory_record *areas, int16_t area,
                        int16_t *window, int16_t tagging, int16_t start, int16_t area_count) {
    current_area = areas[area];
    listed_image.bytes.clear();
    // Opened for writing as well: a .dir file that cannot be written is
    // listed as having no files.
    pf_file f = pf_open(area_dir_path(config, current_area), pf_mode::read_write);
    if (!f) return no_files_box(window);
    dir_header header;
    if (!read_dir_header(f, header)) return no_files_box(window);
    const int16_t count = int16_t(header.record_count());
    if (count <= 0) return no_files_box(window);

    const std::string name(current_area.name());
    std::snprintf(listing_title, sizeof listing_title, "%s : %d File(s)", name.c_str(), count);
    // The virtual screen holds the rows in view; the pick list scrolls over
    // all of them, drawing each as it comes into view.
    const int32_t list_rows = header.file_count() < 11 ? 11 : count;
    const int16_t w = wn_createw({.vs_rows = int16_t(std::min<int32_t>(list_rows, 11)), .vs_cols = 80, .x = 1,
                                  .y = 13, .height = 11, .width = 80, .tile_title = listing_title});
    *window = w;
    wn_openw(w);

    // Read the whole file first, so that the last record is known even when
    // the file holds fewer records than its header counts.
    dir_image &image = listed_image;
    if (!pf_seek(f, 0) || read_dir_image(f, image.bytes) == dir_image_read::failed) image.bytes.clear();
    pf_close(f);
    const std::size_t shown = std::min<std::size_t>(std::size_t(count), image.whole_records());
    listing_rows rows{image, shown, presence(current_area), tagging != 0};
    const pick_rows on_demand{list_rows, [&rows](int16_t win, int16_t first) { rows.draw(win, first); }};
    const int16_t r = pick_list(w, {.count = int16_t(shown), .start = start, .tagging = tagging != 0, .clear = true,
                                    .archive_view = true, .del_closes = true, .areas = areas,
                                    .area_count = area_count, .rows = &on_demand});
    return r == pick_empty ? pick_escape : r;  // a header that counts records the file lacks
}
