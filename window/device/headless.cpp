// Headless backend: video memory is the screen, keys come from a script.
#include <cstdio>
#include <deque>

#include "window/device/device.h"
#include "window/device/device_internal.h"
#include "window/device/key_words.h"

namespace {
std::deque<uint16_t> script;
uint16_t exhausted_key = key::esc;
}  // namespace

namespace devi {

bool headless_take(uint16_t *key) {
    if (script.empty()) return false;
    *key = script.front();
    script.pop_front();
    return true;
}

bool headless_has_key() { return !script.empty(); }
uint16_t headless_exhausted() { return exhausted_key; }

void headless_reset() {
    script.clear();
    exhausted_key = key::esc;
}

}  // namespace devi

void headless_push_key(uint16_t key_word) { script.push_back(key_word); }

void headless_push_keys(const std::vector<uint16_t> &keys) {
    script.insert(script.end(), keys.begin(), keys.end());
}

void headless_push_text(const std::string &text) {
    for (unsigned char c : text) {
        if (c == '\n') script.push_back(key::enter);
        else script.push_back(key_word_for_char(c));
    }
}

size_t headless_keys_left() { return script.size(); }

void headless_set_exhausted_key(uint16_t key_word) { exhausted_key = key_word; }

void headless_set_video_mode(uint8_t mode) { devi::video_mode = mode; }

std::vector<std::string> headless_screen_text() {
    const int cols = v_state.screen_cols > 0 && v_state.screen_cols <= v_max_cols ? v_state.screen_cols : v_max_cols;
    const unsigned char *mem = v_video_memory();
    std::vector<std::string> lines;
    for (int r = 0; r < v_max_rows; ++r) {
        std::string line;
        for (int c = 0; c < cols; ++c) {
            const unsigned char ch = mem[(r * cols + c) * 2];
            line += static_cast<char>(ch == 0 ? ' ' : ch);
        }
        lines.push_back(line);
    }
    return lines;
}

std::string headless_attr_line(int row0) {
    const int cols = v_state.screen_cols > 0 && v_state.screen_cols <= v_max_cols ? v_state.screen_cols : v_max_cols;
    if (row0 < 0 || row0 >= v_max_rows) return std::string();
    const unsigned char *mem = v_video_memory();
    std::string line;
    char hex[3];
    for (int c = 0; c < cols; ++c) {
        std::snprintf(hex, sizeof hex, "%02X", mem[(row0 * cols + c) * 2 + 1]);
        line += hex;
    }
    return line;
}

void headless_cursor(int *col, int *row, bool *visible) {
    if (col) *col = devi::cursor.col;
    if (row) *row = devi::cursor.row;
    if (visible) *visible = devi::cursor_shape_visible();
}
