// Terminal bytes of any kind through the key decoder and the key reader:
// no key word is 0, no byte yields more than one key on balance, a pause
// always settles what is held, nothing held before a pause changes what
// comes after it, and the reader delivers exactly what the decoder decodes.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"

#include <vector>

#include "charset/cp437.h"
#include "window/device/key_decoder.h"
#include "window/device/key_reader.h"
#include "window/device/key_words.h"

namespace {

constexpr std::uint8_t pause_byte = 0xFE;  // stands for "no byte within the escape delay"

// What the decoder makes of the bytes, a pause at every pause byte (when
// pauses are on) and at the end.
std::vector<uint16_t> decode(const std::string &bytes, bool utf8, bool pauses) {
    key_decoder d(utf8);
    std::vector<uint16_t> out;
    std::size_t fed = 0;
    for (unsigned char b : bytes) {
        if (pauses && b == pause_byte) {
            d.timeout(out);
            FUZZ_CHECK(!d.pending());
        } else {
            d.feed(b, out);
            ++fed;
        }
        FUZZ_CHECK(out.size() <= fed);
    }
    d.timeout(out);
    FUZZ_CHECK(!d.pending());
    FUZZ_CHECK(out.size() <= fed);
    for (uint16_t w : out) FUZZ_CHECK(w != 0);
    return out;
}

void append(std::vector<uint16_t> &a, const std::vector<uint16_t> &b) { a.insert(a.end(), b.begin(), b.end()); }

std::string utf8_of(char32_t u) {
    std::string s;
    if (u < 0x80) {
        s += char(u);
    } else if (u < 0x800) {
        s += char(0xC0 | (u >> 6));
        s += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += char(0xE0 | (u >> 12));
        s += char(0x80 | ((u >> 6) & 0x3F));
        s += char(0x80 | (u & 0x3F));
    } else {
        s += char(0xF0 | (u >> 18));
        s += char(0x80 | ((u >> 12) & 0x3F));
        s += char(0x80 | ((u >> 6) & 0x3F));
        s += char(0x80 | (u & 0x3F));
    }
    return s;
}

}  // namespace

AMBREL_FUZZ_TARGET(key_decoder) {
    fuzz_input in(data, size);
    const std::uint8_t mode = in.u8();
    const bool utf8 = mode & 1, pauses = mode & 2;
    const std::uint8_t u0 = in.u8(), u1 = in.u8(), u2 = in.u8();
    const std::string first = in.until(0), second = in.rest();

    // A pause between two streams separates them completely.
    std::vector<uint16_t> both = decode(first + char(pause_byte) + second, utf8, true);
    std::vector<uint16_t> apart = decode(first, utf8, true);
    append(apart, decode(second, utf8, true));
    FUZZ_CHECK(both == apart);

    // The reader over a source that gives the bytes, "nothing yet" at each
    // pause byte and then the end: the same keys as the decoder.
    const std::string bytes = first + second;
    const std::vector<uint16_t> want = decode(bytes, utf8, pauses);
    std::size_t pos = 0;
    key_reader reader(
        [&](int) {
            if (pos >= bytes.size()) return key_reader::end_of_input;
            const unsigned char b = static_cast<unsigned char>(bytes[pos++]);
            return pauses && b == pause_byte ? key_reader::no_byte : int(b);
        },
        utf8);
    std::vector<uint16_t> got;
    uint16_t key = 0;
    while (reader.next(&key)) got.push_back(key);
    FUZZ_CHECK(reader.ended());
    FUZZ_CHECK(got == want);

    // A whole UTF-8 character with a CP437 form gives exactly its key.
    const char32_t u = (char32_t(u0) << 16 | char32_t(u1) << 8 | u2) % 0x110000;
    if (u >= 0x80 && (u < 0xD800 || u > 0xDFFF)) {
        const int c = unicode_to_cp437(u);
        const std::vector<uint16_t> one = decode(utf8_of(u), true, false);
        if (c >= 0 && key_word_for_char(static_cast<unsigned char>(c)) != 0)
            FUZZ_CHECK(one.size() == 1 && one[0] == key_word_for_char(static_cast<unsigned char>(c)));
        else
            FUZZ_CHECK(one.empty());
    }
}
