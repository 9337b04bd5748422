// Turns the bytes a terminal sends for keys into PC key words.
//
// A pure state machine: bytes go in one at a time, finished key words come
// out. An Esc byte may begin an escape sequence (cursor and function keys) or
// stand alone; the reader that owns the decoder calls timeout() when no byte
// followed within the escape delay, which settles it as a lone Esc (or an Alt
// combination when a sequence had only just begun). Unknown sequences are
// dropped whole so that none of their bytes turns into a stray key.
//
// Mouse reports (the SGR form "Esc [ < b ; x ; y M/m", and the older X10
// form "Esc [ M" with three bytes) come out as events for a caller that
// passes somewhere to put them, with the word key::mouse in the key stream
// at their place; otherwise they are dropped like any other foreign
// sequence. Positions past the screen's last column or row are taken onto it
// for drags and releases (a drag goes on past the edge); a press or a wheel
// notch there, and a report whose numbers make no report, are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window/device/mouse_event.h"

// The most time a lone Esc may wait to be told from a sequence.
constexpr int key_escape_delay_ms = 40;

class key_decoder {
public:
    // utf8: bytes 0x80 and above form UTF-8 characters; otherwise each is a
    // Latin-1 character.
    explicit key_decoder(bool utf8 = true) : utf8_(utf8) {}

    // events: where mouse reports go; null drops them.
    void feed(unsigned char b, std::vector<uint16_t> &out, std::vector<mouse_event> *events = nullptr);
    void timeout(std::vector<uint16_t> &out);
    // The screen the reports are held to (columns and rows).
    void set_screen(int cols, int rows) {
        cols_ = cols;
        rows_ = rows;
    }
    // True while bytes of an unfinished key are held.
    bool pending() const { return state_ != state::ground; }
    void reset();
    void set_utf8(bool utf8) {
        reset();
        utf8_ = utf8;
    }

private:
    enum class state { ground, esc, csi, ss3, linux_fkey, utf8, x10 };
    void step(unsigned char b, std::vector<uint16_t> &out);
    void emit_char(char32_t u, std::vector<uint16_t> &out);
    void emit_mouse(int code, int x, int y, bool release, std::vector<uint16_t> &out);
    void finish_csi(unsigned char final_byte, std::vector<uint16_t> &out);
    void finish_ss3(unsigned char final_byte, std::vector<uint16_t> &out);

    bool utf8_;
    state state_ = state::ground;
    std::string params_;  // parameter bytes of a CSI or SS3 sequence
    char32_t code_ = 0;   // UTF-8 character being assembled
    int need_ = 0;        // continuation bytes still to come
    char32_t min_ = 0;    // smallest code point of that length (no overlong forms)
    unsigned char x10_[3] = {};  // bytes of an X10 report so far
    int x10_n_ = 0;
    int cols_ = 80, rows_ = 25;
    std::vector<mouse_event> *events_ = nullptr;  // of the feed under way
};

// Decodes a whole byte string, a pause after it: the keys it gives.
std::vector<uint16_t> decode_keys(const std::string &bytes, bool utf8 = true);

// The same with the mouse reports kept: key::mouse in keys for each event.
struct decoded_input {
    std::vector<uint16_t> keys;
    std::vector<mouse_event> events;
};
decoded_input decode_input(const std::string &bytes, bool utf8 = true);
