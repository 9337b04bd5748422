/*
 * Turns the bytes a terminal sends into key words and mouse events. The machine in step takes one
 * byte at a time and keeps its state between calls, so a sequence may arrive in pieces. A finished
 * sequence goes through finish_csi, finish_ss3, emit_char or emit_mouse, which append to the
 * caller's vectors. A lone Esc looks like the start of a sequence, so the caller must call timeout
 * once no more bytes come. decode_input and decode_keys do all this for a complete string.
 */
#include "window/device/key_decoder.h"

#include <cstdlib>

#include "charset/cp437.h"
#include "window/device/key_words.h"

namespace {

// Bounds what a sequence that never ends can pile up in params_.
constexpr size_t max_params = 16;

// Zero stands for "no key", so table lookups can be passed in unchecked.
void push(uint16_t w, std::vector<uint16_t> &out) {
    if (w) out.push_back(w);
}

// Numbers of a parameter string like "1;5"; empty fields are 0.
std::vector<int> numbers(const std::string &p) {
    // Starts with one field, so v[0] exists even for an empty string: "" gives {0}, ";5" gives {0,
    // 5}.
    std::vector<int> v(1, 0);
    for (char c : p) {
        if (c == ';') {
            v.push_back(0);
        } else if (c >= '0' && c <= '9') {
            v.back() = v.back() * 10 + (c - '0');
            // Capped at each digit, so the value never passes 99999 before the cut and a long run
            // of digits cannot overflow.
            if (v.back() > 9999) v.back() = 9999;
        }
    }
    return v;
}

// Modifier bits of the xterm parameter (2 Shift, 3 Alt, 5 Ctrl, ...).
unsigned modifiers(int param) {
    if (param < 2) return 0;
    // The parameter is one more than a set of bits: 6 gives 5, which is Shift (1) and Ctrl (4).
    const unsigned m = static_cast<unsigned>(param - 1);
    unsigned mods = 0;
    if (m & 1) mods |= mod_shift;
    if (m & (2 | 8)) mods |= mod_alt;  // Meta counts as Alt
    if (m & 4) mods |= mod_ctrl;
    return mods;
}

uint16_t tilde_key(int n) {
    switch (n) {
        case 1: case 7: return key::home;
        case 2: return key::ins;
        case 3: return key::del;
        case 4: case 8: return key::end;
        case 5: return key::pgup;
        case 6: return key::pgdn;
        case 11: case 12: case 13: case 14: case 15:
            // The scan code is in the high byte, so each further key adds 0x100: 15 gives f1 +
            // 0x400, which is F5.
            return static_cast<uint16_t>(key::f1 + ((n - 11) << 8));
        case 17: case 18: case 19: case 20: case 21:
            // The numbering skips 16, hence 12 here: 17 gives f1 + 0x500, which is F6.
            return static_cast<uint16_t>(key::f1 + ((n - 12) << 8));
        case 23: return key::f11;
        case 24: return key::f12;
        default: return 0;
    }
}

// Keys named by the final letter of CSI or SS3 sequences.
uint16_t letter_key(unsigned char f) {
    switch (f) {
        case 'A': return key::up;
        case 'B': return key::down;
        case 'C': return key::right;
        case 'D': return key::left;
        case 'E': case 'G': return key::centre;
        case 'H': return key::home;
        case 'F': return key::end;
        case 'P': return key::f1;
        case 'Q': return key::f2;
        case 'R': return key::f3;
        case 'S': return key::f4;
        default: return 0;
    }
}

}  // namespace

// Leaves code_, min_ and the x10_ bytes alone; step still reads them after calling this.
void key_decoder::reset() {
    state_ = state::ground;
    params_.clear();
    need_ = 0;
    x10_n_ = 0;
}

// A report's button code (bits 0-1 the button, 4 Shift, 8 Meta, 16 Ctrl,
// 32 motion, 64 the wheel) and 1-based position, as an event.
void key_decoder::emit_mouse(int code, int x, int y, bool release, std::vector<uint16_t> &out) {
    // Without a vector for events the report vanishes whole: no key::mouse word goes out that has
    // no event behind it.
    if (!events_) return;
    if (code < 0 || code > 127 || x < 1 || y < 1) return;  // other buttons, or numbers that are no position
    mouse_event e;
    const int low = code & 3;
    e.mods = uint8_t((code & 4 ? unsigned(mod_shift) : 0u) | (code & 8 ? unsigned(mod_alt) : 0u) |
                     (code & 16 ? unsigned(mod_ctrl) : 0u));
    if (code & 64) {
        if (release || low > 1 || (code & 32)) return;  // sideways wheel, or no notch
        e.what = low == 0 ? mouse_event::kind::wheel_up : mouse_event::kind::wheel_down;
        e.button = mouse_event::none;
    } else if (code & 32) {
        if (low == 3) return;  // motion with no button held
        e.what = mouse_event::kind::drag;
        e.button = uint8_t(low);
    } else if (release || low == 3) {
        e.what = mouse_event::kind::release;
        e.button = uint8_t(low);  // none: the old form does not say which
    } else {
        e.what = mouse_event::kind::press;
        e.button = uint8_t(low);
    }
    // A drag or release beyond the edge is pulled back to it, so a held button is still seen to
    // come up. With 80 columns a release at x 95 gives column 79, while a press there is dropped.
    const bool may_clamp = e.what == mouse_event::kind::drag || e.what == mouse_event::kind::release;
    if ((x > cols_ || y > rows_) && !may_clamp) return;
    e.col = int16_t((x > cols_ ? cols_ : x) - 1);
    e.row = int16_t((y > rows_ ? rows_ : y) - 1);
    // One event for each key::mouse word, in the same order, so the two lists can be matched up.
    events_->push_back(e);
    out.push_back(key::mouse);
}

void key_decoder::emit_char(char32_t u, std::vector<uint16_t> &out) {
    // A negative result means the character has no CP437 code; it is dropped.
    const int c = unicode_to_cp437(u);
    if (c >= 0) push(key_word_for_char(static_cast<unsigned char>(c)), out);
}

void key_decoder::finish_csi(unsigned char f, std::vector<uint16_t> &out) {
    // Copied first because reset clears params_. Resetting here lets every return below leave the
    // decoder in the ground state, except the X10 case, which sets its own.
    const std::string p = params_;
    reset();
    if (f == 'M' && p.empty()) {  // an X10 mouse report: three bytes follow
        state_ = state::x10;
        return;
    }
    if (!p.empty() && p[0] == '<' && (f == 'M' || f == 'm')) {  // an SGR mouse report
        const std::string rest = p.substr(1);
        int fields = 1;
        for (char c : rest) {
            if (c == ';') ++fields;
            else if (c < '0' || c > '9') return;
        }
        // The field count is tested first, so front and back are not called on an empty string.
        // "0;12;5" passes; "0;;5" has three fields but an empty one, and is dropped.
        if (fields != 3 || rest.front() == ';' || rest.back() == ';' || rest.find(";;") != std::string::npos)
            return;
        const std::vector<int> n = numbers(rest);
        // The final letter alone tells press from release here: "<0;12;5M" is button 0 pressed at
        // column 11, row 4, counted from 0.
        emit_mouse(n[0], n[1], n[2], f == 'm', out);
        return;
    }
    // Private sequences (replies) and intermediates: not keys.
    for (char c : p)
        if (!(c == ';' || (c >= '0' && c <= '9'))) return;
    const std::vector<int> n = numbers(p);
    // The second number holds the modifiers: "1;5" with final A is Ctrl with cursor up.
    const unsigned mods = n.size() > 1 ? modifiers(n[1]) : 0;
    uint16_t plain = 0;
    if (f == '~') {
        plain = tilde_key(n[0]);
    } else if (f == '$' || f == '^' || f == '@') {
        // rxvt: Shift ($), Ctrl (^) and Ctrl-Shift (@) forms of the ~ keys.
        plain = tilde_key(n[0]);
        push(key_word_modified(plain, f == '$' ? mod_shift : mod_ctrl), out);
        return;
    } else if (f == 'Z') {
        if (p.empty()) push(key::shift_tab, out);
        return;
    } else if (f >= 'a' && f <= 'd') {
        push(letter_key(static_cast<unsigned char>(f - 'a' + 'A')), out);  // rxvt Shift+cursor
        return;
    } else {
        // A cursor position report also ends in R; it carries two numbers
        // without a leading 1.
        if (f == 'R' && n.size() > 1 && n[0] != 1) return;
        // "1;5R" gets this far and is F3 with Ctrl; "12;40R" was turned away as a position report.
        plain = letter_key(f);
    }
    if (plain) push(key_word_modified(plain, mods), out);
}

void key_decoder::finish_ss3(unsigned char f, std::vector<uint16_t> &out) {
    const std::string p = params_;
    reset();
    // The only number in this form is the modifier itself: Esc O 5 P is F1 with Ctrl.
    const unsigned mods = p.empty() ? 0 : modifiers(std::atoi(p.c_str()));
    if (f >= 'a' && f <= 'd') {  // rxvt Ctrl+cursor
        push(key_word_modified(letter_key(static_cast<unsigned char>(f - 'a' + 'A')), mod_ctrl), out);
        return;
    }
    switch (f) {
        case 'M': push(key::enter, out); return;  // keypad Enter
        case 'j': push(key_word_for_char('*'), out); return;
        case 'k': push(key_word_for_char('+'), out); return;
        case 'm': push(key_word_for_char('-'), out); return;
        case 'n': push(key_word_for_char('.'), out); return;
        case 'o': push(key_word_for_char('/'), out); return;
        default: break;
    }
    if (f >= 'p' && f <= 'y') {  // keypad digits
        // 'p' is 0 and 'y' is 9, so 'u' gives '5'.
        push(key_word_for_char(static_cast<unsigned char>('0' + (f - 'p'))), out);
        return;
    }
    const uint16_t plain = letter_key(f);
    if (plain) push(key_word_modified(plain, mods), out);
}

void key_decoder::feed(unsigned char b, std::vector<uint16_t> &out, std::vector<mouse_event> *events) {
    // Held only during this call, so emit_mouse can reach the vector without step passing it on,
    // and no pointer to it outlives the call.
    events_ = events;
    step(b, out);
    events_ = nullptr;
}

// A byte that breaks off a sequence is given to step again after the state is back at ground. The
// ground state never calls step, so this goes one level deep at most.
void key_decoder::step(unsigned char b, std::vector<uint16_t> &out) {
    switch (state_) {
        case state::ground:
            if (b == 0x1B) {
                state_ = state::esc;
            } else if (b < 0x80) {
                push(key_word_for_char(b), out);
            } else if (!utf8_) {
                // Without UTF-8 the byte's value is taken as the Unicode code point, as in
                // Latin-1.
                emit_char(b, out);
            } else if (b >= 0xC2 && b <= 0xDF) {
                // min_ is the smallest value that needs this many bytes; it serves to refuse
                // overlong forms at the end. 0xC0 and 0xC1 could only start such forms, so they
                // are not accepted.
                state_ = state::utf8, code_ = b & 0x1F, need_ = 1, min_ = 0x80;
            } else if (b >= 0xE0 && b <= 0xEF) {
                state_ = state::utf8, code_ = b & 0x0F, need_ = 2, min_ = 0x800;
            } else if (b >= 0xF0 && b <= 0xF4) {
                state_ = state::utf8, code_ = b & 0x07, need_ = 3, min_ = 0x10000;
            }
            // other bytes cannot start a character: dropped
            return;
        case state::esc:
            if (b == '[') {
                state_ = state::csi;
                params_.clear();
            } else if (b == 'O') {
                state_ = state::ss3;
                params_.clear();
            } else if (b == 0x1B) {
                // The state stays esc, so the second Esc can still open a sequence: Esc Esc [ A
                // gives Esc, then cursor up.
                push(key::esc, out);  // Esc Esc: the first one stood alone
            } else if (b >= 0x80) {
                // Alt is only formed with ASCII bytes; before any other byte the Esc counts as a
                // key of its own.
                push(key::esc, out);
                state_ = state::ground;
                step(b, out);
            } else {
                state_ = state::ground;
                push(key_word_alt(b), out);
            }
            return;
        case state::csi:
            if (params_.empty() && b == '[') {
                // The Linux console sends F1 to F5 as Esc [ [ A to Esc [ [ E.
                state_ = state::linux_fkey;
            } else if (b >= 0x20 && b <= 0x3F && b != '$') {
                // Once params_ has become "?", further bytes are added behind it and finish_csi
                // refuses the whole, so the sequence is swallowed up to its final byte instead of
                // showing up as typed text.
                if (params_.size() < max_params) params_ += static_cast<char>(b);
                else params_ = "?";  // too long to be a key: drop it at its end
            } else if (b >= 0x40 && b <= 0x7E) {
                finish_csi(b, out);
            } else if (b == '$') {
                // '$' lies in the range of intermediate bytes, but rxvt ends its Shift keys with
                // it, so it finishes the sequence here.
                finish_csi(b, out);
            } else {
                // A control byte cuts the sequence off; the byte counts anew.
                reset();
                step(b, out);
            }
            return;
        case state::ss3:
            if (b >= '0' && b <= '9' && params_.size() < max_params) {
                params_ += static_cast<char>(b);
            } else if (b >= 0x40 && b <= 0x7E) {
                finish_ss3(b, out);
            } else {
                reset();
                step(b, out);
            }
            return;
        case state::linux_fkey:
            // One letter ends this form: B gives f1 + 0x100, which is F2. Another printable byte
            // is swallowed with the sequence, while a control or non-ASCII byte counts anew.
            reset();
            if (b >= 'A' && b <= 'E') push(static_cast<uint16_t>(key::f1 + ((b - 'A') << 8)), out);
            else if (b < 0x20 || b >= 0x7F) step(b, out);
            return;
        case state::x10:
            // Any byte is data here, even Esc. The index stays within 0 to 2, as the third byte
            // leads to the reset below.
            x10_[x10_n_++] = b;
            if (x10_n_ < 3) return;
            reset();
            // Each value is sent with 32 added: the bytes 32, 33, 33 are button 0 at the top-left
            // cell. Release is false because this form marks it with button code 3 instead.
            emit_mouse(x10_[0] - 32, x10_[1] - 32, x10_[2] - 32, false, out);
            return;
        case state::utf8:
            if ((b & 0xC0) != 0x80) {
                reset();  // the character broke off; the byte counts anew
                step(b, out);
                return;
            }
            // Each following byte adds six bits: 0xC3 0xA9 starts with 3 and becomes 0xC0 + 0x29 =
            // 0xE9.
            code_ = (code_ << 6) | (b & 0x3F);
            if (--need_ > 0) return;
            reset();
            // Refuses overlong forms, values past the end of Unicode and surrogates. 0xE0 0x80
            // 0xAF comes to 0x2F, below the 0x800 that three bytes require, and gives nothing.
            if (code_ >= min_ && code_ <= 0x10FFFF && !(code_ >= 0xD800 && code_ <= 0xDFFF))
                emit_char(code_, out);
            return;
    }
}

void key_decoder::timeout(std::vector<uint16_t> &out) {
    // State and parameters are noted before reset wipes them. Other unfinished input, such as half
    // a character or a sequence with parameters, is dropped without a key.
    const state s = state_;
    const bool bare = params_.empty();
    reset();
    if (s == state::esc) push(key::esc, out);
    // Esc [ or Esc O and then nothing: Alt with that key.
    else if (s == state::csi && bare) push(key_word_alt('['), out);
    else if (s == state::ss3 && bare) push(key_word_alt('O'), out);
}

decoded_input decode_input(const std::string &bytes, bool utf8) {
    key_decoder d(utf8);
    decoded_input in;
    for (unsigned char b : bytes) d.feed(b, in.keys, &in.events);
    // The string is complete, so an Esc at its end can only be the key itself.
    d.timeout(in.keys);
    return in;
}

std::vector<uint16_t> decode_keys(const std::string &bytes, bool utf8) {
    key_decoder d(utf8);
    std::vector<uint16_t> out;
    for (unsigned char b : bytes) d.feed(b, out);
    d.timeout(out);
    return out;
}
