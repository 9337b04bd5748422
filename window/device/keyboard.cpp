// Key reads: the key word read and the console's key test and character read,
// and the keys of the too-small notice.
#include "window/device/device.h"
#include "window/device/device_internal.h"
#include "window/device/key_words.h"

namespace devi {
bool end_asked = false;
}

namespace {

// Second half of an extended key given out by con_getch as 0 first.
int pending_scan = -1;

constexpr uint16_t key_q = 0x1051, key_lq = 0x1071;

bool too_small() {
    if (devi::backend == dev_backend::terminal) return devi::term_too_small();
    if (devi::backend == dev_backend::headless) return devi::headless_too_small();
    return false;
}

// A key typed while the notice is shown: Esc, Q and q ask to end the program,
// every other key is dropped.
void key_on_notice(uint16_t key) {
    if (key == key::esc || key == key_q || key == key_lq) devi::end_asked = true;
}

// The next key of the backend; false when the headless script ran dry.
bool next_key(uint16_t *key) {
    if (devi::backend == dev_backend::terminal) {
        devi::term_take_key(key, true);
        return true;
    }
    return devi::headless_take(key);
}

uint16_t wait_key() {
    for (;;) {
        if (devi::end_asked) return key::esc;
        uint16_t key = 0;
        const bool taken = next_key(&key);
        if (!too_small()) return taken ? key : devi::headless_exhausted();
        if (!taken) devi::end_asked = true;  // nothing more will come: a test never hangs
        else key_on_notice(key);
    }
}

bool key_waiting() {
    if (devi::backend == dev_backend::terminal) return devi::term_key_ready();
    return devi::headless_has_key();
}

}  // namespace

bool dev_end_asked() { return devi::end_asked; }

uint16_t kb_getkey() {
    dev_present();
    pending_scan = -1;
    return wait_key();
}

int con_kbhit() {
    dev_present();
    if (pending_scan >= 0 || devi::end_asked) return 1;
    while (key_waiting() && too_small()) {
        uint16_t key = 0;
        next_key(&key);
        key_on_notice(key);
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
    const uint16_t key = wait_key();
    if ((key & 0xFF) == 0) {
        pending_scan = key >> 8;
        return 0;
    }
    return key & 0xFF;
}

namespace devi {
void reset_console_input() {
    pending_scan = -1;
    end_asked = false;
}
}  // namespace devi
