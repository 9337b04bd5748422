// A fresh window library on the headless device for every test, and helpers
// that read the screen cells back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "window/device/key_words.h"
#include "window/device/headless.h"
#include "window/window.h"

// Character and attribute the desktop shows before any window is opened.
constexpr unsigned char desk_ch = '.';
constexpr uint8_t desk_attr = 0x07;
// What the sentinel helpers write where nothing may be rewritten.
constexpr unsigned char sentinel_ch = '#';
constexpr uint8_t sentinel_attr = 0x5A;

inline unsigned char *screen_cell(int col, int row) {
    return v_video_memory() + ((row - 1) * v_max_cols + (col - 1)) * 2;
}
inline unsigned char ch_at(int col, int row) { return screen_cell(col, row)[0]; }
inline uint8_t attr_at(int col, int row) { return screen_cell(col, row)[1]; }

// Characters of row from column c1 to c2, inclusive.
inline std::string chars(int row, int c1, int c2) {
    std::string s;
    for (int c = c1; c <= c2; ++c) s += char(ch_at(c, row));
    return s;
}
// Characters of column col from row r1 to r2.
inline std::string column_chars(int col, int r1, int r2) {
    std::string s;
    for (int r = r1; r <= r2; ++r) s += char(ch_at(col, r));
    return s;
}
inline std::string repeat(int n, unsigned char ch) { return std::string(size_t(n), char(ch)); }

inline bool in_rect(const wn_rect &r, int col, int row) {
    return col >= r.left && col <= r.right && row >= r.top && row <= r.bottom;
}
// Paints the sentinel on every screen cell outside r.
inline void sentinel_outside(const wn_rect &r) {
    for (int row = 1; row <= v_max_rows; ++row)
        for (int col = 1; col <= v_max_cols; ++col)
            if (!in_rect(r, col, row)) {
                screen_cell(col, row)[0] = sentinel_ch;
                screen_cell(col, row)[1] = sentinel_attr;
            }
}
// Paints the sentinel over the whole screen.
inline void sentinel_everywhere() { sentinel_outside({1, 1, 0, 0}); }
// Cells outside r that no longer hold the sentinel.
inline int rewritten_outside(const wn_rect &r) {
    int n = 0;
    for (int row = 1; row <= v_max_rows; ++row)
        for (int col = 1; col <= v_max_cols; ++col)
            if (!in_rect(r, col, row) &&
                (ch_at(col, row) != sentinel_ch || attr_at(col, row) != sentinel_attr))
                ++n;
    return n;
}
// Cells inside r that still hold the sentinel.
inline int sentinels_inside(const wn_rect &r) {
    int n = 0;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col)
            if (ch_at(col, row) == sentinel_ch && attr_at(col, row) == sentinel_attr) ++n;
    return n;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev_open_headless();
        headless_set_exhausted_key(key::esc);
        wn_heap_alloc = std::malloc;
        wn_border_attr_active = 0x0F;
        wn_border_attr_inactive = 0x17;
        wn_tile_title_attr = 0x0A;
        wn_default_scroll = 3;
        for (int row = 1; row <= v_max_rows; ++row)
            for (int col = 1; col <= v_max_cols; ++col) {
                screen_cell(col, row)[0] = desk_ch;
                screen_cell(col, row)[1] = desk_attr;
            }
        ASSERT_EQ(wn_init(), 0);
    }
    void TearDown() override {
        wn_heap_alloc = std::malloc;
        EXPECT_EQ(scr_freeze_count, 0) << "a freeze was left without its thaw";
        EXPECT_EQ(scr_target, v_state.screen_mem);
    }

    // A framed window with a virtual screen as large as its interior.
    static int16_t framed(int x, int y, int width, int height, const char *tile_title = nullptr) {
        return wn_createw(int16_t(height), int16_t(width), int16_t(x), int16_t(y), 1, 1,
                          int16_t(height), int16_t(width), 0, wn_border_frame, nullptr, tile_title);
    }
    // Fills a window's whole virtual screen with one character.
    static void fill(int16_t w, unsigned char ch, int fg = 15, int bg = 0) {
        const wn_tile_record *t = wn_tile(w, 0);
        vs_fillchar(w, 0, 1, 1, t->vs_cols, t->vs_rows, ch, int16_t(fg), int16_t(bg));
    }
};
