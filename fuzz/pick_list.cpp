// The pick list fed any keys over a list of any length, any start and any
// flags: the result is one the caller can take, the marker stands on the
// chosen row (and nowhere once the list is left), the tags are items of the
// list shown with their mark, the chosen row is in view, every window it
// opened (help) is gone, and the hot keys get what the list was given; the
// same list with its rows drawn on demand shows the same screens.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/screen.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/bbsdata/records.h"
#include "app/dialogs/pick_list.h"
#include "window/device/headless.h"

namespace {

struct list_setup {
    int16_t window = -1, count = 0;
    const directory_record *areas = nullptr;
    int16_t area_count = 0;
};
list_setup current;

void fake_shell() { FUZZ_CHECK(v_state.cursor_enabled == 1); }
void fake_area_key(const directory_record *areas, int16_t count) {
    FUZZ_CHECK(areas == current.areas && count == current.area_count);
    FUZZ_CHECK(fuzz_open_windows() >= 1);
}
void fake_view(int16_t item) { FUZZ_CHECK(item >= 1 && item <= current.count); }

}  // namespace

AMBREL_FUZZ_TARGET(pick_list) {
    fuzz_input in(data, size);
    int16_t count = int16_t(in.u16());
    const std::uint8_t shape = in.u8(), flags = in.u8();
    const int16_t start = int16_t(in.u16());
    const int16_t wrap = int16_t(shape & 3);  // 1 wraps; 0, 2 and 3 do not
    const int16_t vs_cols = int16_t(80 + (in.u8() % 81));
    const int16_t height = int16_t(1 + (shape >> 2) % 23);
    const int16_t width = int16_t(10 + in.u8() % 69);
    const int16_t tagging = flags & 1, clear = (flags >> 1) & 1, archive_view = (flags >> 2) & 1;
    const int16_t search_keys = (flags >> 3) & 1, del_closes = (flags >> 4) & 1;
    const std::vector<uint16_t> keys = fuzz_keys(in);

    // The window holds every row of the list, as the callers make it.
    const int16_t max_rows = int16_t(wn_max_vs_cells / vs_cols);
    if (count > max_rows) count = int16_t(count % (max_rows + 1));
    fuzz_open_screen();
    const int16_t w = wn_createw(count > 0 ? count : 1, vs_cols, 1, 2, 1, 1, height, width, 0, wn_border_frame,
                                 nullptr, " List ");
    FUZZ_CHECK(w >= 0);
    wn_openw(w);
    for (int16_t i = 1; i <= count; ++i) {
        char row[40];
        std::snprintf(row, sizeof row, i < count ? "    item %d\n" : "    item %d", i);
        vs_printstr(w, 0, 15, 0, row);
    }
    const int windows = fuzz_windows_in_table();
    clear_tags();

    static const directory_record areas[2] = {};
    current = {w, count, areas, 2};
    hotkeys = {fake_shell, fake_area_key, fake_area_key, fake_area_key, fake_view};
    headless_push_keys(keys);
    const int16_t got = pick_list(w, count, tagging, start, wrap, clear, archive_view, areas, 2, search_keys,
                                  del_closes);
    hotkeys = {};

    FUZZ_CHECK(fuzz_windows_in_table() == windows);
    if (count <= 0) {
        FUZZ_CHECK(got == pick_empty);
        return;
    }
    FUZZ_CHECK(got == pick_escape || (got == pick_deleted && del_closes) || (got >= 0 && got < count));

    const wn_tile_record *t = wn_tile(w, 0);
    int markers = 0, marker_row = 0;
    for (int r = 1; r <= count; ++r)
        if (t->cells[std::size_t((r - 1) * t->vs_cols) * 2] == pick_marker) ++markers, marker_row = r;
    if (got >= 0) {
        FUZZ_CHECK(markers == 1 && marker_row == got + 1);
        FUZZ_CHECK(t->view_row <= got + 1 && got + 1 < t->view_row + t->height);
    } else {
        FUZZ_CHECK(markers == 0);
    }

    // Tags: distinct items of the list; each shown by its mark in column 2.
    const int n = tag_count();
    FUZZ_CHECK(tagged_items().size() == std::size_t(n));
    std::set<int16_t> seen;
    for (const int16_t item : tagged_items()) {
        FUZZ_CHECK(item >= 1 && item <= count);
        FUZZ_CHECK(seen.insert(item).second);
    }
    if (!tagging) FUZZ_CHECK(n == 0);
    for (int16_t item = 1; item <= count; ++item) {
        const unsigned char mark = t->cells[(std::size_t(item - 1) * t->vs_cols + 1) * 2];
        FUZZ_CHECK((mark == '*') == (is_tagged(item) == 1));
    }
    // The same list with its rows drawn on demand, in a virtual screen as
    // high as the window, shows the same screen and ends the same.
    if ((flags >> 5) & 1) {
        const std::string screen(reinterpret_cast<const char *>(v_video_memory()), 4000);
        const std::vector<int16_t> tags(tagged_items().begin(), tagged_items().end());
        const int16_t h = t->height;
        wn_delw(w);
        const int16_t w2 = wn_createw(h, vs_cols, 1, 2, 1, 1, height, width, 0, wn_border_frame, nullptr, " List ");
        FUZZ_CHECK(w2 >= 0);
        wn_openw(w2);
        const pick_rows rows{count, [&](int16_t win, int16_t first) {
                                 vs_fillchar(win, 0, 1, 1, vs_cols, h, 0, 15, 0);
                                 for (int r = 1; r <= h && first + r - 1 <= count; ++r) {
                                     char row[40];
                                     std::snprintf(row, sizeof row, "    item %d", first + r - 1);
                                     vs_locatecur(win, 0, 1, int16_t(r));
                                     vs_printstr(win, 0, 15, 0, row);
                                 }
                             }};
        clear_tags();
        while (headless_keys_left() > 0) kb_getkey();  // the keys the first list left unread
        current = {w2, count, areas, 2};
        hotkeys = {fake_shell, fake_area_key, fake_area_key, fake_area_key, fake_view};
        headless_push_keys(keys);
        const int16_t again = pick_list(w2, {.count = count, .start = start, .tagging = tagging != 0,
                                             .wrap = wrap == 1, .clear = clear != 0, .archive_view = archive_view != 0,
                                             .search_keys = search_keys != 0, .del_closes = del_closes != 0,
                                             .areas = areas, .area_count = 2, .rows = &rows});
        hotkeys = {};
        FUZZ_CHECK(again == got);
        FUZZ_CHECK(std::vector<int16_t>(tagged_items().begin(), tagged_items().end()) == tags);
        FUZZ_CHECK(std::string(reinterpret_cast<const char *>(v_video_memory()), 4000) == screen);
        wn_delw(w2);
        return;
    }
    wn_delw(w);
}
