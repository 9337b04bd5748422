// Key words from a source of bytes that can wait with a time limit: the
// decoder plus the timing that tells a lone Esc from an escape sequence.
// With the mouse on, a mouse report gives the word key::mouse and its event;
// with it off (the default) reports are dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "window/device/key_decoder.h"

class key_reader {
public:
    // Result of a byte source: a byte 0-255, or one of these.
    static constexpr int no_byte = -1;       // nothing within the time limit
    static constexpr int end_of_input = -2;  // the input is gone
    // Waits at most timeout_ms for a byte (-1: without a limit).
    using byte_source = std::function<int(int timeout_ms)>;

    explicit key_reader(byte_source src, bool utf8 = true) : src_(std::move(src)), dec_(utf8) {}

    // Waits for the next key word; false when the input ended first. For
    // key::mouse, *event (when given) is what the report said.
    bool next(uint16_t *key, mouse_event *event = nullptr);
    // True when a key word is ready without waiting for the operator; an
    // unfinished sequence is waited out for at most the escape delay.
    bool ready() { return ready_within(0); }
    // The same, waiting up to timeout_ms for the operator.
    bool ready_within(int timeout_ms);
    // The word next() gives next; only after ready() said one is there.
    uint16_t front() const { return keys_.front(); }
    void set_mouse(bool on) { mouse_ = on; }
    void set_screen(int cols, int rows) { dec_.set_screen(cols, rows); }
    // Forgets held keys and unfinished sequences.
    void clear();
    void set_utf8(bool utf8) { dec_.set_utf8(utf8); }
    bool ended() const { return ended_; }

private:
    void take(int b);

    byte_source src_;
    key_decoder dec_;
    std::deque<uint16_t> keys_;
    std::deque<mouse_event> events_;  // one for each key::mouse in keys_
    std::vector<uint16_t> scratch_;
    std::vector<mouse_event> scratch_events_;
    bool mouse_ = false;
    bool ended_ = false;
};
