// Key words from a source of bytes that can wait with a time limit: the
// decoder plus the timing that tells a lone Esc from an escape sequence.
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

    // Waits for the next key word; false when the input ended first.
    bool next(uint16_t *key);
    // True when a key word is ready without waiting for the operator; an
    // unfinished sequence is waited out for at most the escape delay.
    bool ready();
    // Forgets held keys and unfinished sequences.
    void clear();
    void set_utf8(bool utf8) { dec_.set_utf8(utf8); }
    bool ended() const { return ended_; }

private:
    void take(int b);

    byte_source src_;
    key_decoder dec_;
    std::deque<uint16_t> keys_;
    std::vector<uint16_t> scratch_;
    bool ended_ = false;
};
