// Headless backend: video memory is the screen, keys come from a script.
#include <cstdio>
#include <vector>

#include "window/device/device.h"
#include "window/device/device_internal.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// One step of the script: a key, or the screen changing its size. Steps not
// yet taken are script[next..]. A vector, not a deque: an empty one allocates
// nothing, so the program's start holds no memory before its checks.
struct step {
    enum kind_t : uint8_t { key, too_small, fits, pause } kind = key;
    uint16_t word = 0;
    mouse_event mouse{};  // of a key::mouse
};
std::vector<step> script;
size_t next = 0;
uint16_t exhausted_key = key::esc;
bool too_small = false;

void forget_taken() {
    if (next == script.size()) {
        script.clear();
        next = 0;
    }
}

// Carries out the size changes at the front of the script; a pause there
// is passed over too unless keep_pause.
void take_size_changes(bool keep_pause = false) {
    while (next < script.size() && script[next].kind != step::key) {
        if (script[next].kind == step::pause) {
            if (keep_pause) break;
        } else {
            too_small = script[next].kind == step::too_small;
        }
        ++next;
    }
    forget_taken();
}

}  // namespace

namespace devi {

bool headless_take(uint16_t *key, mouse_event *event) {
    take_size_changes();
    if (next >= script.size()) return false;
    if (event && script[next].word == key::mouse) *event = script[next].mouse;
    *key = script[next++].word;
    forget_taken();
    return true;
}

bool headless_has_key() {
    take_size_changes();
    return next < script.size();
}

bool headless_peek(uint16_t *key) {
    if (!headless_has_key()) return false;
    *key = script[next].word;
    return true;
}

bool headless_take_pause() {
    take_size_changes(true);
    if (next >= script.size() || script[next].kind != step::pause) return false;
    ++next;
    forget_taken();
    return true;
}
uint16_t headless_exhausted() { return exhausted_key; }

// The size as of the last key taken or looked for.
bool headless_too_small() { return too_small; }

void headless_reset() {
    script.clear();
    next = 0;
    exhausted_key = key::esc;
    too_small = false;
}

}  // namespace devi

void headless_push_key(uint16_t key_word) { script.push_back({step::key, key_word, {}}); }

void headless_push_keys(const std::vector<uint16_t> &keys) {
    for (uint16_t k : keys) headless_push_key(k);
}

void headless_push_text(const std::string &text) {
    for (unsigned char c : text) headless_push_key(c == '\n' ? key::enter : key_word_for_char(c));
}

void headless_push_mouse(const mouse_event &event) { script.push_back({step::key, key::mouse, event}); }

void headless_push_pause() { script.push_back({step::pause, 0, {}}); }

void headless_push_too_small(bool small) { script.push_back({small ? step::too_small : step::fits, 0, {}}); }

size_t headless_keys_left() {
    size_t n = 0;
    for (size_t i = next; i < script.size(); ++i) n += script[i].kind == step::key;
    return n;
}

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
