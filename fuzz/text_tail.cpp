// Gathered text over any texts, colours and virtual-screen shapes, written
// out at any points: the virtual screen, the text cursor and the screen end
// as after printing every text in turn with vs_printstr.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/screen.h"

#include <string>
#include <vector>

#include "window/text_tail.h"
#include "window/window.h"

namespace {

// The write_after flag matters only to the gathered pass; the direct pass ignores it, so both must
// end alike wherever the writes fall.
struct run {
    std::string text;
    int16_t fg, bg;
    bool write_after;
};

// Holds copies, not pointers, because the window is deleted before two states are compared.
struct state {
    std::string cells, screen;
    int col, row;
};

state print(int16_t rows, int16_t cols, const std::string &prefill, const std::vector<run> &runs, bool gathered) {
    const int16_t w = wn_createw(rows, cols, 2, 3, 1, 1, 8, 40, 0, wn_border_frame, nullptr, " T ");
    FUZZ_CHECK(w >= 0);
    wn_openw(w);
    // Both passes print the prefill directly, so gathering may start with the text cursor partway
    // along a row.
    vs_printstr(w, 0, 2, 1, prefill.c_str());
    if (gathered) {
        vs_text_tail tail(w, 0);
        for (const run &r : runs) {
            tail.add(r.text, r.fg, r.bg);
            if (r.write_after) tail.write();
        }
        // Writes out the texts added since the last run that had write_after set; after it nothing
        // may be pending.
        tail.write();
        FUZZ_CHECK(!tail.pending());
    } else {
        for (const run &r : runs) vs_printstr(w, 0, r.fg, r.bg, r.text.c_str());
    }
    const wn_tile_record &t = *wn_tile(w, 0);
    // Each cell takes two bytes, and 4000 bytes cover 80 by 25 cells. This must come before
    // wn_delw, while the tile still exists.
    state s{std::string(reinterpret_cast<const char *>(t.cells), std::size_t(rows) * cols * 2),
            std::string(reinterpret_cast<const char *>(v_video_memory()), 4000), t.cursor_col, t.cursor_row};
    wn_delw(w);
    return s;
}

}  // namespace

AMBREL_FUZZ_TARGET(text_tail) {
    fuzz_input in(data, size);
    const int16_t rows = int16_t(1 + in.u8() % 40), cols = int16_t(1 + in.u8() % 160);
    const std::string prefill = in.text(100);
    std::vector<run> runs;
    while (!in.empty() && runs.size() < 400) {
        const std::uint8_t how = in.u8();
        // For example, 0x9E gives fg 14, bg 1 and a write after the text.
        runs.push_back({in.text(250), int16_t(how & 15), int16_t((how >> 4) & 7), (how & 0x80) != 0});
    }
    fuzz_open_screen();
    const state printed = print(rows, cols, prefill, runs, false);
    const state gathered = print(rows, cols, prefill, runs, true);
    FUZZ_CHECK(printed.col == gathered.col && printed.row == gathered.row);
    FUZZ_CHECK(printed.cells == gathered.cells);
    FUZZ_CHECK(printed.screen == gathered.screen);
}
