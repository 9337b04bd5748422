// Key reads: the key word read and the console's key test and character read,
// the keys of the too-small notice, and the reads that also take the mouse.
#include "window/device/device.h"
#include "window/device/device_internal.h"
#include "window/device/key_words.h"

namespace devi {
bool end_asked = false;
}

namespace {

// Second half of an extended key given out by con_getch as 0 first.
int pending_scan = -1;

// The event of the last key::mouse taken.
mouse_event last_mouse;

constexpr uint16_t key_q = 0x1051, key_lq = 0x1071;

bool too_small() {
    if (devi::backend == dev_backend::terminal) return devi::term_too_small();
    if (devi::backend == dev_backend::headless) return devi::headless_too_small();
    return false;
}

// A key typed while the notice is shown: Esc, Q and q ask to end the program,
// every other key (and the mouse) is dropped.
void key_on_notice(uint16_t key) {
    if (key == key::esc || key == key_q || key == key_lq) devi::end_asked = true;
}

// The next key of the backend; false when the headless script ran dry.
bool next_key(uint16_t *key) {
    if (devi::backend == dev_backend::terminal) {
        devi::term_take_key(key, true, &last_mouse);
        return true;
    }
    return devi::headless_take(key, &last_mouse);
}

// The next key; a mouse event too when `mouse`, else mouse events are dropped.
uint16_t wait_key(bool mouse) {
    for (;;) {
        if (devi::end_asked) return key::esc;
        uint16_t key = 0;
        const bool taken = next_key(&key);
        if (!too_small()) {
            if (taken && key == key::mouse && !mouse) continue;
            return taken ? key : devi::headless_exhausted();
        }
        if (!taken) devi::end_asked = true;  // nothing more will come: a test never hangs
        else key_on_notice(key);
    }
}

bool key_waiting() {
    if (devi::backend == dev_backend::terminal) return devi::term_key_ready();
    return devi::headless_has_key();
}

// The word that waits, when one does.
bool peek_key(uint16_t *key) {
    if (devi::backend == dev_backend::terminal) {
        if (!devi::term_key_ready()) return false;
        *key = devi::term_next_word();
        return true;
    }
    return devi::headless_peek(key);
}

}  // namespace

bool dev_end_asked() { return devi::end_asked; }

uint16_t kb_getkey() {
    dev_present();
    pending_scan = -1;
    return wait_key(false);
}

uint16_t kb_getevent() {
    dev_present();
    pending_scan = -1;
    return wait_key(true);
}

uint16_t kb_getevent_within(int timeout_ms) {
    dev_present();
    pending_scan = -1;
    if (!devi::end_asked) {
        if (devi::backend == dev_backend::terminal && !devi::term_key_ready_within(timeout_ms)) return 0;
        if (devi::backend != dev_backend::terminal && devi::headless_take_pause()) return 0;
    }
    return wait_key(true);
}

const mouse_event &ms_event() { return last_mouse; }

int con_kbhit() {
    dev_present();
    if (pending_scan >= 0 || devi::end_asked) return 1;
    // Keys typed on the notice and mouse events are no keys for the console.
    uint16_t key = 0;
    while (peek_key(&key) && (too_small() || key == key::mouse)) {
        next_key(&key);
        if (too_small()) key_on_notice(key);
        if (devi::end_asked) return 1;
    }
    return key_waiting() ? 1 : 0;
}

int con_getch() {
    dev_present();
    if (pending_scan >= 0) {
        const int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    const uint16_t key = wait_key(false);
    if ((key & 0xFF) == 0) {
        pending_scan = key >> 8;
        return 0;
    }
    return key & 0xFF;
}

int con_take_escape() {
    if (!con_kbhit() || pending_scan >= 0) return 0;
    if (devi::end_asked) return 1;
    uint16_t key = 0;
    if (!peek_key(&key) || key != key::esc) return 0;
    next_key(&key);
    return 1;
}

namespace devi {
void reset_console_input() {
    pending_scan = -1;
    end_asked = false;
}
}  // namespace devi
