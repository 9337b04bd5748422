// The window library on the headless device, set up as the program sets it
// up (screen readers from the window tests), and a copy of every window a
// dialog deletes, so that short-lived windows (help, message boxes) can be
// looked at after the dialog has returned.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/window/screen_fixture.h"
#include "window/device/headless.h"
#include "window/window.h"

inline std::string screen_copy() { return std::string(reinterpret_cast<char *>(v_video_memory()), 4000); }

// A window as it was when the library freed it.
struct window_snapshot {
    int x = 0, y = 0, width = 0, height = 0, border = 0;
    int vs_rows = 0, vs_cols = 0, view_col = 0, view_row = 0;
    int scroll_tracks = 0;
    std::string tile_title;
    std::vector<unsigned char> cells;

    // Characters of virtual-screen row r, columns c1..c2 (0 shown as blank).
    std::string text(int r, int c1 = 1, int c2 = -1) const {
        if (c2 < 0) c2 = vs_cols;
        std::string s;
        for (int c = c1; c <= c2; ++c) {
            const unsigned char ch = cells[size_t(((r - 1) * vs_cols + c - 1) * 2)];
            s += char(ch ? ch : ' ');
        }
        return s;
    }
    uint8_t attr(int c, int r) const { return cells[size_t(((r - 1) * vs_cols + c - 1) * 2 + 1)]; }
};

struct deleted_windows {
    static inline std::vector<window_snapshot> seen;

    static void release(void *block) {
        for (int w = 0; w < wn_max_windows; ++w) {
            const wn_window_record *win = wn_table[w];
            if (!win || !win->tiles[0] || win->tiles[0]->cells != block) continue;
            const wn_tile_record &t = *win->tiles[0];
            window_snapshot s;
            s.x = win->x;
            s.y = win->y;
            s.width = win->width;
            s.height = win->height;
            s.border = win->border;
            s.vs_rows = t.vs_rows;
            s.vs_cols = t.vs_cols;
            s.view_col = t.view_col;
            s.view_row = t.view_row;
            s.scroll_tracks = t.scroll_tracks;
            s.tile_title = t.title ? t.title : "";
            s.cells.assign(t.cells, t.cells + size_t(t.vs_rows) * t.vs_cols * 2);
            seen.push_back(std::move(s));
        }
        std::free(block);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev_open_headless();
        headless_set_exhausted_key(key::esc);
        wn_heap_alloc = std::malloc;
        wn_heap_release = deleted_windows::release;
        // The settings of interactive mode.
        v_state.cursor_enabled = 0;
        wn_default_scroll = 2;
        wn_border_attr_inactive = 3;
        wn_border_attr_active = 1;
        wn_tile_title_attr = 3;
        ASSERT_EQ(wn_init(), 0);
        deleted_windows::seen.clear();
    }
    void TearDown() override {
        wn_heap_release = std::free;
        for (int w = 0; w < wn_max_windows; ++w)
            if (wn_table[w]) wn_release_window(int16_t(w));
        wn_active = wn_bottom = wn_top = wn_no_window;
    }
    static int open_windows() {
        int n = 0;
        for (uint16_t w = wn_bottom; w != wn_no_window; w = wn_table[w]->next) ++n;
        return n;
    }
};
