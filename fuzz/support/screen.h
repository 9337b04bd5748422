// The window library on the headless device, set up as interactive mode sets
// it up, for the targets that run dialogs.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "window/device/headless.h"
#include "window/window.h"
#include "window/device/key_words.h"

// A fresh device and library: blank screen, no windows, an empty key script
// that answers Esc once it runs dry, so that no dialog can wait for ever.
inline void fuzz_open_screen() {
    dev_open_headless();
    headless_set_exhausted_key(key::esc);
    wn_heap_alloc = std::malloc;
    wn_heap_release = std::free;
    v_state.cursor_enabled = 0;
    wn_default_scroll = 2;
    wn_border_attr_inactive = 3;
    wn_border_attr_active = 1;
    wn_tile_title_attr = 3;
    FUZZ_CHECK(wn_init() == 0);
}

inline int fuzz_open_windows() {
    int n = 0;
    for (uint16_t w = wn_bottom; w != wn_no_window; w = wn_table[w]->next) ++n;
    return n;
}

inline int fuzz_windows_in_table() {
    int n = 0;
    for (int w = 0; w < wn_max_windows; ++w) n += wn_table[w] != nullptr;
    return n;
}

// Characters of virtual-screen row r of window w's tile (0 shown as blank).
inline std::string fuzz_vs_row(int16_t w, int r) {
    const wn_tile_record *t = wn_tile(w, 0);
    std::string s;
    for (int c = 1; c <= t->vs_cols; ++c) {
        const unsigned char ch = t->cells[std::size_t(((r - 1) * t->vs_cols + c - 1) * 2)];
        s += char(ch ? ch : ' ');
    }
    return s;
}

// A text without control characters: printed into a virtual screen it only
// writes cells, never moves the text cursor by a line end or tab.
inline bool fuzz_plain_text(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}
