/*
 * Queues the decoder's key words and picks each wait: the escape delay while a key is unfinished,
 * otherwise no limit in next and none at all in ready.
 */
#include "window/device/key_reader.h"

void key_reader::take(int b) {
    scratch_.clear();
    if (b >= 0) {
        dec_.feed(static_cast<unsigned char>(b), scratch_);
    } else {
        // End of input also settles a held Esc, so next delivers it before returning false.
        dec_.timeout(scratch_);
        if (b == end_of_input) ended_ = true;
    }
    keys_.insert(keys_.end(), scratch_.begin(), scratch_.end());
}

bool key_reader::next(uint16_t *key) {
    while (keys_.empty()) {
        if (ended_) return false;
        const int b = src_(dec_.pending() ? key_escape_delay_ms : -1);
        if (b == no_byte && !dec_.pending()) continue;
        take(b);
    }
    *key = keys_.front();
    keys_.pop_front();
    return true;
}

bool key_reader::ready() {
    while (keys_.empty() && !ended_) {
        const int b = src_(dec_.pending() ? key_escape_delay_ms : 0);
        if (b == no_byte && !dec_.pending()) return false;
        take(b);
    }
    return !keys_.empty();
}

void key_reader::clear() {
    keys_.clear();
    dec_.reset();
}
