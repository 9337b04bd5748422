// The mouse: whether the terminal reports it, and double clicks told from
// single ones.
#include "window/device/device.h"
#include "window/device/device_internal.h"

int16_t ms_init() { return devi::backend == dev_backend::terminal && devi::term_mouse_on() ? 1 : 0; }

void ms_textcur(int16_t, int16_t, int16_t) {}

void click_counter::count(mouse_event &e, long long now_ms) {
    // Releases and drags leave the remembered press alone, so the release between two presses does
    // not break a double click.
    if (e.what != mouse_event::kind::press) return;
    // Only a press counted as 1 can be followed by a 2: presses at 0, 300 and 600 ms give 1, 2, 1.
    const bool again = have_last_ && last_clicks_ == 1 && e.button == last_button_ && e.col == last_col_ &&
                       e.row == last_row_ && now_ms - last_ms_ >= 0 && now_ms - last_ms_ <= mouse_double_click_ms;
    e.clicks = again ? 2 : 1;
    have_last_ = true;
    last_clicks_ = e.clicks;
    last_button_ = e.button;
    last_col_ = e.col;
    last_row_ = e.row;
    last_ms_ = now_ms;
}
