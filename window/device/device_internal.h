// State shared by the device layer's own files: the backend in use, the video
// mode, the hardware cursor and the queue of keys already decoded.
#pragma once

#include <cstdint>
#include <deque>

#include "window/device/device.h"

namespace devi {

extern dev_backend backend;
// Video mode as the device reports it (3 colour, 7 monochrome, or what
// v_smode set last).
extern uint8_t video_mode;

struct hw_cursor {
    int16_t col = 0;
    int16_t row = 0;
    uint8_t start = 6;  // the start-up shape of an 80-column colour text screen
    uint8_t end = 7;
};
extern hw_cursor cursor;

constexpr uint8_t hidden_start = 0x20;
inline bool cursor_shape_visible() { return (cursor.start & hidden_start) == 0; }

// Puts video memory back to its start-up state: blanks in light grey on black.
void blank_video_memory();

// Set when the operator asked, on the notice of a too-small screen, to end
// the program: from then on every key read gives Esc (keyboard.cpp).
extern bool end_asked;

// Headless key script.
bool headless_take(uint16_t *key, mouse_event *event);  // false when the script is empty
bool headless_has_key();
bool headless_peek(uint16_t *key);  // the next key without taking it; false when none
bool headless_take_pause();         // true (and taken) when a pause is next
bool headless_too_small();  // as of the last key taken or looked for
uint16_t headless_exhausted();
void headless_reset();
// Forgets the second half of an extended key not yet read.
void reset_console_input();

// Terminal backend (terminal.cpp).
dev_open_result term_open();
void term_close();
void term_present();
void term_repaint();
// Next key word; with wait false returns false at once when none is ready.
// For key::mouse, *event is the report.
bool term_take_key(uint16_t *key, bool wait, mouse_event *event);
// True when a key is ready without waiting (reads what input there is).
bool term_key_ready();
// The same, waiting at most timeout_ms.
bool term_key_ready_within(int timeout_ms);
// The next key word; only after term_key_ready said one is there.
uint16_t term_next_word();
// True while the terminal reports the mouse.
bool term_mouse_on();
// True while the terminal is smaller than the screen and shows the notice.
bool term_too_small();
void term_suspend();
void term_resume();

}  // namespace devi
