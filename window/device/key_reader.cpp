/*
 * Moves bytes from the source through the decoder into queues of key words and mouse events,
 * pulling another byte only while no word is queued.
 */
#include "window/device/key_reader.h"

#include "window/device/key_words.h"

void key_reader::take(int b) {
    scratch_.clear();
    scratch_events_.clear();
    if (b >= 0) {
        dec_.feed(static_cast<unsigned char>(b), scratch_, mouse_ ? &scratch_events_ : nullptr);
    } else {
        dec_.timeout(scratch_);
        if (b == end_of_input) ended_ = true;
    }
    keys_.insert(keys_.end(), scratch_.begin(), scratch_.end());
    events_.insert(events_.end(), scratch_events_.begin(), scratch_events_.end());
}

bool key_reader::next(uint16_t *key, mouse_event *event) {
    while (keys_.empty()) {
        if (ended_) return false;
        const int b = src_(dec_.pending() ? key_escape_delay_ms : -1);
        // A time-out with bytes held goes on to take(), which settles them, for instance as a lone
        // Esc.
        if (b == no_byte && !dec_.pending()) continue;
        take(b);
    }
    *key = keys_.front();
    keys_.pop_front();
    if (*key == key::mouse && !events_.empty()) {
        if (event) *event = events_.front();
        events_.pop_front();
    }
    return true;
}

bool key_reader::ready_within(int timeout_ms) {
    while (keys_.empty() && !ended_) {
        // A held sequence gets its 40 ms even when timeout_ms is 0.
        const int b = src_(dec_.pending() ? key_escape_delay_ms : timeout_ms);
        if (b == no_byte && !dec_.pending()) return false;
        take(b);
    }
    return !keys_.empty();
}

// ended_ stays set, so a source that has ended is not read again.
void key_reader::clear() {
    keys_.clear();
    events_.clear();
    dec_.reset();
}
