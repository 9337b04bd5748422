// The mouse in the text viewer: a wheel notch moves the view as three Up or
// Down keys; clicks and drags do nothing there.
#include "tests/dialogs/dialog_fixture.h"

#include <cstdio>

#include "app/fileops/viewer.h"
#include "platform/temp_stream.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

using kind = mouse_event::kind;

// Each event falls on the same cell, column 10, row 5, so the tests vary only its kind and button.
// Wheel events pass none explicitly, because the default is the left button.
mouse_event at(kind k, uint8_t button = mouse_event::left) {
    mouse_event e;
    e.what = k;
    e.button = button;
    e.col = 10;
    e.row = 5;
    return e;
}

class ViewerMouse : public DialogTest {
protected:
    // The viewer over 60 numbered lines, fed by push(); as it was deleted.
    template <class Push>
    window_snapshot view(Push push) {
        temp_stream s = open_temp_stream();
        for (int i = 1; i <= 60; ++i) std::fprintf(s.get(), "line %d\n", i);
        // A test calls view() twice. Without this, back() could return the window of the earlier
        // run.
        deleted_windows::seen.clear();
        // All input is queued before the viewer opens, so push has to end with a key that leaves
        // it.
        push();
        show_text_file(s.get(), 4);
        // Nothing may stay queued: events that have no effect must still be taken off the queue.
        EXPECT_EQ(headless_keys_left(), 0u);
        return deleted_windows::seen.empty() ? window_snapshot{} : deleted_windows::seen.back();
    }
    void expect_same(const window_snapshot &a, const window_snapshot &b) {
        EXPECT_EQ(a.view_row, b.view_row);
        EXPECT_EQ(a.view_col, b.view_col);
        EXPECT_TRUE(a.cells == b.cells);
    }
};

TEST_F(ViewerMouse, AWheelNotchIsThreeRows) {
    // Down, down, up, down is a net two notches: 2 * 3 = 6 rows, from row 1 to row 7. The upward
    // notch comes when the view is at row 7, where it has room to move.
    const window_snapshot wheel = view([] {
        headless_push_mouse(at(kind::wheel_down, mouse_event::none));
        headless_push_mouse(at(kind::wheel_down, mouse_event::none));
        headless_push_mouse(at(kind::wheel_up, mouse_event::none));
        headless_push_mouse(at(kind::wheel_down, mouse_event::none));
        headless_push_key(key::esc);
    });
    const window_snapshot keys = view([] {
        headless_push_keys({key::down, key::down, key::down, key::down, key::down, key::down, key::esc});
    });
    expect_same(wheel, keys);
    EXPECT_EQ(wheel.view_row, 7);
}

TEST_F(ViewerMouse, AtTheTopTheWheelStaysAndClicksDoNothing) {
    const window_snapshot mouse = view([] {
        headless_push_mouse(at(kind::wheel_up, mouse_event::none));
        headless_push_mouse(at(kind::press));
        headless_push_mouse(at(kind::release));
        headless_push_mouse(at(kind::press, mouse_event::right));
        headless_push_mouse(at(kind::drag, mouse_event::right));
        headless_push_mouse(at(kind::release, mouse_event::right));
        headless_push_key(key::esc);
    });
    // The reference run only opens and leaves the viewer, so a click that changed a cell or moved
    // the view would show as a difference.
    const window_snapshot keys = view([] { headless_push_keys({key::esc}); });
    expect_same(mouse, keys);
    EXPECT_EQ(mouse.view_row, 1);
}

}  // namespace
