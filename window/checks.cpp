/*
 * Turns a failed window or tile lookup, or bad parameters, into a wn_error report under the
 * caller's operation number, and hands the failure back to the caller.
 */
#include "window/checks.h"

#include "window/errors.h"
#include "window/model.h"

wn_window_record *wn_window_or_report(int16_t w, int16_t op) {
    wn_window_record *win = wn_window(w);
    if (!win) wn_error(wn_err_bad_window, op);
    return win;
}

int16_t wn_check(int16_t w, int16_t t, int16_t op) {
    int16_t code = 0;
    // The window is tested first, so a bad window is reported as such whatever t is.
    if (!wn_window(w))
        code = wn_err_bad_window;
    else if (!wn_tile(w, t))
        code = wn_err_bad_tile;
    if (code) wn_error(code, op);
    return code;
}

int16_t wn_bad_params(int16_t op) {
    wn_error(wn_err_bad_params, op);
    return wn_err_bad_params;
}
