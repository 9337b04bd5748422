// Taking typed values off the front of a fuzz input, and turning bytes into
// the key words a dialog reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "window/device/key_words.h"

// Reads values off the front of an input; past its end every value is 0 and
// every text empty, so a target never needs to check the length first.
class fuzz_input {
public:
    fuzz_input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return size_ - pos_; }

    std::uint8_t u8() { return empty() ? 0 : data_[pos_++]; }
    std::uint16_t u16() {
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    bool flag() { return (u8() & 1) != 0; }
    // At most n bytes.
    std::string bytes(std::size_t n) {
        if (n > left()) n = left();
        std::string out(reinterpret_cast<const char *>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    // A text whose length (0..max) is the next byte.
    std::string text(std::size_t max) { return bytes(u8() % (max + 1)); }
    // Bytes up to the next separator byte (which is consumed), or all the rest.
    std::string until(std::uint8_t separator) {
        std::string out;
        while (!empty()) {
            const std::uint8_t b = data_[pos_++];
            if (b == separator) break;
            out += static_cast<char>(b);
        }
        return out;
    }
    std::string rest() { return bytes(left()); }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The keys the dialogs give a meaning to, and a few they must ignore.
inline constexpr std::uint16_t fuzz_special_keys[32] = {
    key::esc,   key::enter, key::backspace, key::tab,  key::shift_tab, key::space, key::f1,   key::f10,
    key::home,  key::up,    key::pgup,      key::left, key::centre,    key::right, key::end,  key::down,
    key::pgdn,  key::ins,   key::del,       key::f11,  key::ctrl_enter, key::ctrl_c, 0x0000,  0xFFFF,
    key::Q,     key::T,     key::U,         key::D,    key::N,         key::S,     key::F,    key::V,
};

// One key per byte: 0x00-0x1F one of the special keys, 0x20-0xFE the key that
// types that character, 0xFF a raw key word from the next two bytes.
inline std::vector<std::uint16_t> fuzz_keys(fuzz_input &in) {
    std::vector<std::uint16_t> keys;
    while (!in.empty()) {
        const std::uint8_t b = in.u8();
        if (b < 0x20) keys.push_back(fuzz_special_keys[b]);
        else if (b == 0xFF) keys.push_back(in.u16());
        else keys.push_back(key_word_for_char(b));
    }
    return keys;
}
