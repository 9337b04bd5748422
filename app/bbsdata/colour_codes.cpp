/*
 * Scans a text once, keeping the current colour and the start of the plain text not yet handed on.
 * At each recognised code that stretch goes out in the colour in force before the code; then the
 * code takes effect and is skipped. Collecting the stretches with their colours gives the runs,
 * and collecting their bytes alone gives the stripped text, whose length in turn tells whether a
 * code was there.
 */
#include "app/bbsdata/colour_codes.h"

namespace {

// Gives -1 for anything that is not a hex digit, which is how walk() leaves "@XZZ" in the text.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ANSI numbers its colours red-green-yellow-blue...; the DOS palette
// blue-green-cyan-red...: the red and blue bits change places.
std::uint8_t dos_of_ansi(int ansi) { return static_cast<std::uint8_t>(((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2)); }

struct colour_state {
    std::uint8_t fg = colour_default_fg, bg = colour_default_bg;
    bool bold = false;  // ANSI's bright foreground

    // Bold lifts only colours 0-7. After ESC[1;31m fg is 4 and the shown colour 12; ESC[22m brings
    // back 4, since fg itself was never changed.
    std::uint8_t shown_fg() const { return bold && fg < 8 ? static_cast<std::uint8_t>(fg | 8) : fg; }

    void sgr(int p) {
        if (p == 0) *this = colour_state{};
        else if (p == 1) bold = true;
        else if (p == 22) bold = false;
        else if (p >= 30 && p <= 37) fg = dos_of_ansi(p - 30);
        else if (p == 39) fg = colour_default_fg;
        else if (p >= 40 && p <= 47) bg = dos_of_ansi(p - 40);
        else if (p == 49) bg = colour_default_bg;
        else if (p >= 90 && p <= 97) fg = static_cast<std::uint8_t>(dos_of_ansi(p - 90) | 8);
        else if (p >= 100 && p <= 107) bg = static_cast<std::uint8_t>(dos_of_ansi(p - 100) | 8);
    }
};

// Walks a text, handing each piece of text with its colour to `emit`.
template <typename Emit>
void walk(std::string_view s, Emit emit) {
    colour_state st;
    std::size_t i = 0, start = 0;
    auto flush = [&](std::size_t end) {
        // Two codes in a row leave nothing between them, so the empty stretch is dropped here and
        // no run can be empty.
        if (end > start) emit(st.shown_fg(), st.bg, s.substr(start, end - start));
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            // CSI: parameter and intermediate bytes, then one final byte.
            std::size_t j = i + 2;
            while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 && static_cast<unsigned char>(s[j]) <= 0x3F) ++j;
            if (j >= s.size() || static_cast<unsigned char>(s[j]) < 0x40 || static_cast<unsigned char>(s[j]) > 0x7E) {
                // Steps over the ESC alone and leaves start where it is, so the bytes stay in the
                // pending stretch while a code right behind them is still found.
                ++i;  // not a whole sequence: the text stays
                continue;
            }
            flush(i);
            if (s[j] == 'm') {
                const std::string_view params = s.substr(i + 2, j - i - 2);
                if (params.empty()) st.sgr(0);
                int n = 0;
                bool any = false;
                // Goes one step past the last character so that the last parameter is applied too:
                // for "1;31" sgr(1) comes at the ';' and sgr(31) at the end. An empty parameter
                // counts as 0.
                for (std::size_t k = 0; k <= params.size(); ++k) {
                    if (k == params.size() || params[k] == ';') {
                        st.sgr(any ? n : 0);
                        n = 0, any = false;
                    } else if (is_digit(params[k]) && n < 1000) {
                        n = n * 10 + (params[k] - '0'), any = true;
                    }
                }
            }
            i = start = j + 1;
        } else if (c == '@' && i + 3 < s.size() && (s[i + 1] == 'X' || s[i + 1] == 'x') && hex_digit(s[i + 2]) >= 0 &&
                   hex_digit(s[i + 3]) >= 0) {
            flush(i);
            st.bg = static_cast<std::uint8_t>(hex_digit(s[i + 2]));
            st.fg = static_cast<std::uint8_t>(hex_digit(s[i + 3]));
            // Bold left on by an earlier ANSI code would show @X07 as 15 instead of 7.
            st.bold = false;
            i = start = i + 4;
        } else if (c == '|' && i + 2 < s.size() && is_digit(s[i + 1]) && is_digit(s[i + 2]) &&
                   (s[i + 1] - '0') * 10 + (s[i + 2] - '0') <= 23) {
            flush(i);
            const int n = (s[i + 1] - '0') * 10 + (s[i + 2] - '0');
            // |12 sets the foreground to 12 and |17 the background to 1.
            if (n < 16) st.fg = static_cast<std::uint8_t>(n), st.bold = false;
            else st.bg = static_cast<std::uint8_t>(n - 16);
            i = start = i + 3;
        } else if (c == '\x03' && i + 1 < s.size() && is_digit(s[i + 1])) {
            flush(i);
            i = start = i + 2;
        } else {
            ++i;
        }
    }
    flush(s.size());
}

}  // namespace

std::vector<colour_run> colour_runs(std::string_view text) {
    std::vector<colour_run> runs;
    walk(text, [&](std::uint8_t fg, std::uint8_t bg, std::string_view piece) {
        // walk() cuts the text at each code, even one that leaves the colour as it was, such as a
        // heart code; pieces of equal colour are joined again here.
        if (!runs.empty() && runs.back().fg == fg && runs.back().bg == bg) runs.back().text.append(piece);
        else runs.push_back({fg, bg, std::string(piece)});
    });
    return runs;
}

std::string strip_colour_codes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    walk(text, [&](std::uint8_t, std::uint8_t, std::string_view piece) { out.append(piece); });
    return out;
}

// Each recognised code is at least two bytes long and is dropped whole, so equal lengths mean that
// there was none.
bool holds_colour_codes(std::string_view text) { return strip_colour_codes(text).size() != text.size(); }
