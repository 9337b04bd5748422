// Turns the bytes a terminal sends for keys into PC key words.
//
// A pure state machine: bytes go in one at a time, finished key words come
// out. An Esc byte may begin an escape sequence (cursor and function keys) or
// stand alone; the reader that owns the decoder calls timeout() when no byte
// followed within the escape delay, which settles it as a lone Esc (or an Alt
// combination when a sequence had only just begun). Unknown sequences are
// dropped whole so that none of their bytes turns into a stray key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most time a lone Esc may wait to be told from a sequence.
constexpr int key_escape_delay_ms = 40;

class key_decoder {
public:
    // utf8: bytes 0x80 and above form UTF-8 characters; otherwise each is a
    // Latin-1 character.
    explicit key_decoder(bool utf8 = true) : utf8_(utf8) {}

    void feed(unsigned char b, std::vector<uint16_t> &out);
    void timeout(std::vector<uint16_t> &out);
    // True while bytes of an unfinished key are held.
    bool pending() const { return state_ != state::ground; }
    void reset();
    void set_utf8(bool utf8) {
        reset();
        utf8_ = utf8;
    }

private:
    enum class state { ground, esc, csi, ss3, linux_fkey, utf8 };
    void emit_char(char32_t u, std::vector<uint16_t> &out);
    void finish_csi(unsigned char final_byte, std::vector<uint16_t> &out);
    void finish_ss3(unsigned char final_byte, std::vector<uint16_t> &out);

    bool utf8_;
    state state_ = state::ground;
    std::string params_;  // parameter bytes of a CSI or SS3 sequence
    char32_t code_ = 0;   // UTF-8 character being assembled
    int need_ = 0;        // continuation bytes still to come
    char32_t min_ = 0;    // smallest code point of that length (no overlong forms)
};

// Decodes a whole byte string, a pause after it: the keys it gives.
std::vector<uint16_t> decode_keys(const std::string &bytes, bool utf8 = true);
