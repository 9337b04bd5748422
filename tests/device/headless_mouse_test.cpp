// Mouse events on the headless device: only the reads that ask for the mouse
// see them; every key-only read passes over them as if they never came.
#include <gtest/gtest.h>

#include "window/device/device.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// Scripts mixes of mouse events, keys, pauses and size notices into the headless device, then
// checks what each kind of read hands back. Everything is pushed before the reads start, because a
// script run dry answers Esc instead of waiting. Opening a device for each test keeps leftovers of
// one script out of the next.
class HeadlessMouse : public ::testing::Test {
protected:
    void SetUp() override { dev_open_headless(); }
    void TearDown() override { dev_close(); }
};

// Sets only the kind and the cell; the other fields keep their defaults, so two calls for the same
// cell compare equal.
mouse_event click_at(int col, int row) {
    mouse_event e;
    e.what = mouse_event::kind::release;
    e.col = int16_t(col);
    e.row = int16_t(row);
    return e;
}

TEST_F(HeadlessMouse, KeyOnlyReadsPassOverMouseEvents) {
    headless_push_mouse(click_at(1, 2));
    headless_push_key(key::a);
    headless_push_mouse(click_at(3, 4));
    headless_push_key(key::up);
    headless_push_mouse(click_at(5, 6));
    EXPECT_EQ(kb_getkey(), key::a);
    // The console reads: a character, an extended key as 0 and its scan code.
    EXPECT_EQ(con_getch(), 0);
    EXPECT_EQ(con_getch(), key::up >> 8);
    EXPECT_EQ(con_kbhit(), 0) << "only a mouse event was left: no key waits";
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(HeadlessMouse, EventReadsGiveEventsAndKeysInTheirOrder) {
    headless_push_mouse(click_at(7, 8));
    headless_push_key(key::b);
    headless_push_mouse(click_at(9, 10));
    EXPECT_EQ(kb_getevent(), key::mouse);
    // Reading the event does not use it up: both calls see the click at 7, 8, until the next
    // key::mouse word brings another.
    EXPECT_EQ(ms_event().col, 7);
    EXPECT_EQ(ms_event().row, 8);
    EXPECT_EQ(kb_getevent(), key::b);
    EXPECT_EQ(kb_getevent(), key::mouse);
    EXPECT_EQ(ms_event(), click_at(9, 10));
    EXPECT_EQ(kb_getevent(), key::esc) << "a script run dry gives Esc, as for keys";
}

TEST_F(HeadlessMouse, AWaitWithATimeLimitEndsAtAPauseOthersPassOverIt) {
    headless_push_pause();
    headless_push_key(key::c);
    headless_push_pause();
    headless_push_key(key::d);
    // The first pause ends this wait with 0 and is used up, so the same call then finds c.
    EXPECT_EQ(kb_getevent_within(100), 0);
    EXPECT_EQ(kb_getevent_within(100), key::c);
    EXPECT_EQ(kb_getkey(), key::d) << "an untimed read does not stop at the pause";
}

TEST_F(HeadlessMouse, NoticeOfATooSmallScreenDropsMouseEvents) {
    headless_push_too_small(true);
    headless_push_mouse(click_at(1, 1));
    headless_push_too_small(false);
    headless_push_key(key::e);
    // The click came between the two size notices and is gone; no Esc or Q was typed there, so no
    // end is asked.
    EXPECT_EQ(kb_getevent(), key::e);
    EXPECT_FALSE(dev_end_asked());
}

}  // namespace
