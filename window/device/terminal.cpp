// Terminal backend: not yet connected; dev_open_terminal reports no terminal
// and the program runs on video memory alone.
#include "window/device/device_internal.h"

namespace devi {
bool term_open() { return false; }
void term_close() {}
void term_present() {}
bool term_take_key(uint16_t *, bool) { return false; }
bool term_key_ready() { return false; }
void term_suspend() {}
void term_resume() {}
}  // namespace devi
