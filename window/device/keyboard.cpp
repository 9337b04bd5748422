// Key reads: the key word read and the console's key test and character read.
#include "window/device/device.h"
#include "window/device/device_internal.h"

namespace {

// Second half of an extended key given out by con_getch as 0 first.
int pending_scan = -1;

uint16_t wait_key() {
    uint16_t key = 0;
    if (devi::backend == dev_backend::terminal) {
        devi::term_take_key(&key, true);
        return key;
    }
    if (!devi::headless_take(&key)) key = devi::headless_exhausted();
    return key;
}

}  // namespace

uint16_t kb_getkey() {
    dev_present();
    pending_scan = -1;
    return wait_key();
}

int con_kbhit() {
    dev_present();
    if (pending_scan >= 0) return 1;
    if (devi::backend == dev_backend::terminal) return devi::term_key_ready() ? 1 : 0;
    return devi::headless_has_key() ? 1 : 0;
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
void reset_console_input() { pending_scan = -1; }
}  // namespace devi
