// Text from outside the BBS (a list file, a description file, the command
// line) in the character set it was written in, made the BBS's CP437: each
// character its CP437 byte or closest form (cp437_closest.h), and those with
// neither told, each stored as "?". Line ends are kept, so the text has as
// many lines as it had.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class text_charset { auto_detect, cp437, utf8, cp850, cp866, latin1 };

// The charset a name on the command line means ("cp437", "utf-8", "utf8",
// "cp850", "cp866", "latin1", "auto"; any case); nothing for another.
std::optional<text_charset> charset_named(std::string_view name);

// A character with no CP437 form and the 1-based line it is on.
struct unconverted_char {
    char32_t unicode = 0;
    std::size_t line = 0;
    bool operator==(const unconverted_char &) const = default;
};

struct cp437_text {
    std::string text;
    std::vector<unconverted_char> unconverted;  // in text order
};

// Whether `bytes` is well-formed UTF-8 holding at least one non-ASCII
// character: the guess of auto_detect (else CP437).
bool reads_as_utf8(std::string_view bytes);

// `bytes` in `charset` as CP437. In UTF-8, bytes that are no UTF-8 are
// taken as CP437 already; CP437 passes unchanged.
cp437_text to_cp437(std::string_view bytes, text_charset charset);

// The distinct characters of `chars`, in first-seen order.
std::vector<char32_t> distinct_chars(const std::vector<unconverted_char> &chars);

// Character u as UTF-8.
std::string utf8_of(char32_t u);

// How a run's output names a character: "U+20AC" and, when it is no
// control character, the character itself ("U+20AC €").
std::string char_label(char32_t u);
