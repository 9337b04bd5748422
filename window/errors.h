// Misuse reports of the window library: error codes, the table of operation
// names, and the reporter that shows them on the console.
#pragma once

#include <cstdint>

// Error codes returned (and reported) by library operations.
constexpr int16_t wn_err_bad_window = -1;
constexpr int16_t wn_err_bad_tile = -2;
constexpr int16_t wn_err_bad_params = -3;
constexpr int16_t wn_err_null_pointer = -4;
constexpr int16_t wn_err_not_frozen = -5;
constexpr int16_t wn_err_no_window = -6;
constexpr int16_t wn_err_no_tile = -7;
constexpr int16_t wn_err_no_memory = -8;
constexpr int16_t wn_err_last_tile = -9;
constexpr int16_t wn_err_too_many_windows = -10;
constexpr int16_t wn_err_too_many_tiles = -11;
constexpr int16_t wn_err_no_space = -12;
// Quiet statuses, never reported.
constexpr int16_t wn_nothing_to_do = -100;
constexpr int16_t wn_view_moved = -101;

// Operation numbers of the name table (1..60) for the operations that report.
enum wn_op : int16_t {
    op_wn_updatew = 3,
    op_wn_updatet = 4,
    op_wn_openw = 6,
    op_wn_delw = 8,
    op_wn_init = 11,
    op_wn_draww = 15,
    op_wn_createw = 19,
    op_wn_closew = 28,
    op_wn_hidew = 29,
    op_wn_locatevs = 34,
    op_vs_delrow = 44,
    op_vs_fillchar = 45,
    op_vs_puts = 46,
    op_vs_locatecur = 47,
    op_vs_printf = 48,
    op_vs_putc = 49,
    op_v_smode = 52,
    op_wn_togscroll = 53,
};

// The message of an error code ("Passed bad window handle to", ...).
const char *wn_error_message(int16_t code);
// The name of operation number op (1..60), "?" outside the table.
const char *wn_operation_name(int16_t op);

// Shows "<message> <operation>" and "Press Ctrl-C to exit, Enter to continue?"
// at the top-left of the screen and reads one line. The text stays on the
// screen until the windows there are drawn again.
void wn_error(int16_t code, int16_t op);
