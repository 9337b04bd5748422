/*
 * Puts the library into its starting state: what an earlier run left is released, the shared
 * window and screen state is reset, and only then is the video device started, since the buffer
 * sizes depend on its dimensions.
 */
#include <cstring>

#include "window/compose.h"
#include "window/errors.h"
#include "window/memory.h"
#include "window/model.h"
#include "window/device/device.h"

namespace {

void report_device_error(int16_t code, int16_t op) { wn_error(code, op); }

// A second wn_init starts the library afresh: windows and buffers of the
// earlier run are released first.
void release_everything() {
    for (int w = 0; w < wn_max_windows; ++w)
        if (wn_table[w]) wn_release_window(int16_t(w));
    // The null tests matter because wn_free answers a null pointer with a message and a wait for a
    // key.
    if (scr_offscreen) wn_free(scr_offscreen);
    if (scr_desktop) wn_free(scr_desktop);
    scr_offscreen = scr_desktop = nullptr;
}

}  // namespace

int16_t wn_init() {
    release_everything();
    wn_default_border = wn_border_sets[0];
    for (auto &slot : wn_table) slot = nullptr;
    wn_active = wn_bottom = wn_top = wn_no_window;
    scr_freeze_count = 0;
    v_error_hook = report_device_error;

    v_init_video();
    scr_target = v_state.screen_mem;
    // Two bytes per cell: 25 rows of 80 columns need 4000 bytes.
    const uint16_t bytes = uint16_t(v_state.screen_rows * v_state.screen_cols * 2);
    scr_offscreen = static_cast<unsigned char *>(wn_malloc(bytes));
    if (!scr_offscreen) return wn_err_no_memory;
    scr_desktop = static_cast<unsigned char *>(wn_malloc(bytes));
    // The first buffer stays allocated on this failure; the next wn_init releases it.
    if (!scr_desktop) return wn_err_no_memory;
    std::memset(scr_offscreen, 0, bytes);
    scr_get_cells(scr_target, 1, 1, scr_desktop, bytes);

    v_state.mouse_present = uint16_t(ms_init());
    if (v_state.mouse_present == 1) ms_textcur(0, 0x77FF, 0x7700);
    return 0;
}
