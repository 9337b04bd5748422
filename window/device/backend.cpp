// Choosing the backend and the calls that depend on it.
#include "window/device/device.h"
#include "window/device/device_internal.h"

namespace devi {
dev_backend backend = dev_backend::none;
}

namespace {

// Resetting v_state also makes screen_mem null, so v_init_video has to run again before it is
// used.
void reset_device() {
    devi::headless_reset();
    devi::reset_console_input();
    devi::blank_video_memory();
    devi::cursor = devi::hw_cursor{};
    devi::video_mode = 3;
    v_state = v_device_state{};
}

}  // namespace

dev_open_result dev_open_terminal() {
    if (devi::backend == dev_backend::terminal) return dev_open_result::opened;
    // Clears what a headless session left behind before the terminal is set up. An already open
    // terminal returned above with its state untouched.
    if (devi::backend == dev_backend::headless) reset_device();
    const dev_open_result r = devi::term_open();
    if (r == dev_open_result::opened) devi::backend = dev_backend::terminal;
    return r;
}

void dev_open_headless() {
    // The terminal is given back while its state is still intact, before the reset.
    if (devi::backend == dev_backend::terminal) devi::term_close();
    reset_device();
    devi::backend = dev_backend::headless;
}

void dev_close() {
    if (devi::backend == dev_backend::terminal) devi::term_close();
    // With the backend at none, a second dev_close does nothing, and neither do the present,
    // repaint, suspend and resume calls below.
    devi::backend = dev_backend::none;
}

dev_backend dev_current() { return devi::backend; }

void dev_present() {
    if (devi::backend == dev_backend::terminal) devi::term_present();
}

void dev_repaint() {
    if (devi::backend == dev_backend::terminal) devi::term_repaint();
}

void dev_suspend() {
    if (devi::backend == dev_backend::terminal) devi::term_suspend();
}

void dev_resume() {
    if (devi::backend == dev_backend::terminal) devi::term_resume();
}
