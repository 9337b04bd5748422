// Opening, hiding, closing and deleting windows: the stacking order and the
// active window.
#include <algorithm>

#include "window/checks.h"
#include "window/compose.h"
#include "window/errors.h"
#include "window/model.h"

namespace {

bool bad(int16_t w, int16_t op) { return !wn_window_or_report(w, op); }

// Takes w out of the stacking order, linking its neighbours to each other.
// A closed window is not in it, and nothing changes then.
void take_out_of_stack(int16_t w) {
    wn_window_record &win = *wn_table[w];
    if (wn_bottom == uint16_t(w)) wn_bottom = win.next;
    if (wn_top == uint16_t(w)) wn_top = win.prev;
    if (win.prev != wn_no_window) wn_table[win.prev]->next = win.next;
    if (win.next != wn_no_window) wn_table[win.next]->prev = win.prev;
    // With both links cleared, taking the window out a second time changes nothing.
    win.prev = win.next = wn_no_window;
    // Must follow the update of wn_top, so that the window now on top becomes the active one.
    if (wn_active == uint16_t(w)) wn_active = wn_top;
}

// The window must already be out of the order; if it were still on top, its prev link would point
// to itself.
void put_on_top(int16_t w) {
    wn_window_record &win = *wn_table[w];
    win.next = wn_no_window;
    win.prev = wn_top;
    if (wn_bottom == wn_no_window)
        wn_bottom = uint16_t(w);
    else
        wn_table[wn_top]->next = uint16_t(w);
    wn_top = uint16_t(w);
}

// Smallest rectangle holding both: (2, 2, 10, 8) and (5, 6, 20, 12) give (2, 2, 20, 12).
wn_rect bounding(const wn_rect &a, const wn_rect &b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

int16_t wn_openw(int16_t w) {
    if (bad(w, op_wn_openw)) return wn_err_bad_window;
    wn_window_record &win = *wn_table[w];
    const bool was_open = win.closed == 0;
    if (was_open && wn_active == uint16_t(w)) return 0;

    if (was_open) take_out_of_stack(w);
    put_on_top(w);
    // The window losing activity is recoloured and drawn before w, so that w is drawn over it
    // where they overlap.
    if (wn_active != wn_no_window) {
        wn_window_record &old = *wn_table[wn_active];
        old.border_attr = wn_border_attr_inactive;
        if (old.border != wn_border_none) wn_draww(int16_t(wn_active));
    }
    wn_active = uint16_t(w);
    win.border_attr = wn_border_attr_active;

    // Raising an open window redraws everything while frozen and thaws just its rectangle; a
    // closed one is simply drawn on top.
    if (was_open) {
        const wn_rect r = wn_window_rect(w);
        scr_freeze();
        wn_redrawall();
        scr_thaw(r.left, r.top, r.right, r.bottom);
    } else {
        win.closed = 0;
        wn_draww(w);
    }
    return 0;
}

// Marks the window closed but leaves it linked in the stacking order; wn_closew and wn_delw unlink
// it afterwards.
int16_t wn_hidew(int16_t w) {
    if (bad(w, op_wn_hidew)) return wn_err_bad_window;
    wn_window_record &win = *wn_table[w];
    win.closed = 1;
    wn_rect r = wn_window_rect(w);
    // The window below takes over as active. Its border changes colour, so the thawed area must
    // include it too.
    if (wn_active == uint16_t(w) && win.prev != wn_no_window) {
        wn_active = win.prev;
        wn_table[wn_active]->border_attr = wn_border_attr_active;
        r = bounding(r, wn_window_rect(int16_t(wn_active)));
    }
    scr_freeze();
    wn_redrawall();
    scr_thaw(r.left, r.top, r.right, r.bottom);
    return 0;
}

int16_t wn_closew(int16_t w) {
    if (bad(w, op_wn_closew)) return wn_err_bad_window;
    if (wn_table[w]->closed) return 0;
    wn_hidew(w);
    take_out_of_stack(w);
    return 0;
}

int16_t wn_delw(int16_t w) {
    if (bad(w, op_wn_delw)) return wn_err_bad_window;
    if (!wn_table[w]->closed) wn_hidew(w);
    // Unlinking reads the record, so it has to come before the release.
    take_out_of_stack(w);
    wn_release_window(w);
    return 0;
}
