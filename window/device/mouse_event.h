// A mouse report as the program uses it: what happened, with which button,
// with which modifiers held, at which screen cell.
#pragma once

#include <cstdint>

struct mouse_event {
    enum class kind : uint8_t { press, release, drag, wheel_up, wheel_down };
    enum button_t : uint8_t { left = 0, middle = 1, right = 2, none = 3 };
    kind what = kind::press;
    uint8_t button = left;  // none for a release that does not say which (the old report form)
    uint8_t mods = 0;       // key_modifier bits: mod_shift, mod_alt, mod_ctrl
    uint8_t clicks = 1;     // 2 for the second press of a double click (set by the device)
    int16_t col = 0;        // 0-based screen cell
    int16_t row = 0;
    bool operator==(const mouse_event &) const = default;
};

// How long the second press of a double click may follow the first.
constexpr int mouse_double_click_ms = 400;

// Counts presses into double clicks: a press of the same button on the same
// cell within mouse_double_click_ms of the one before is the second click of
// a double click; a third such press starts over.
class click_counter {
public:
    // Sets e.clicks of a press from its time (milliseconds on any steady clock).
    void count(mouse_event &e, long long now_ms);

private:
    bool have_last_ = false;
    uint8_t last_clicks_ = 0;
    uint8_t last_button_ = 0;
    int16_t last_col_ = 0, last_row_ = 0;
    long long last_ms_ = 0;
};
