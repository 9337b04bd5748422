// Key decoding: bytes a terminal sends, as the PC key words they stand for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "window/device/key_decoder.h"
#include "window/device/key_words.h"

namespace {

using keys = std::vector<uint16_t>;

// The bytes are a std::string because feeding code walks them by length. A row built from a
// literal still ends at the first zero byte, so a row that needs one must use the (count, char)
// constructor, as ctrl_at does.
struct decode_case {
    const char *name;
    std::string bytes;
    keys expected;
};

// gtest finds this overload by argument-dependent lookup and prints the row's name when a case
// fails. It must stay in the namespace of decode_case.
void PrintTo(const decode_case &c, std::ostream *os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<decode_case> {};

// Comparing whole vectors checks number and order as well as values, so an extra word or a leaked
// letter fails too. decode_keys also settles what is still held at the end of its input: a string
// holding just Esc gives key::esc.
TEST_P(Decode, GivesKeyWords) { EXPECT_EQ(decode_keys(GetParam().bytes), GetParam().expected); }

// Every printable ASCII character carries its US-keyboard scan code.
const decode_case printable[] = {
    {"lower_q", "q", {key::q}},        {"upper_Q", "Q", {key::Q}},   {"t_T", "tT", {key::t, key::T}},
    {"u_U", "uU", {key::u, key::U}},   {"s_S", "sS", {key::s, key::S}}, {"d_D", "dD", {key::d, key::D}},
    {"f_F", "fF", {key::f, key::F}},   {"v_V", "vV", {key::v, key::V}}, {"n_N", "nN", {key::n, key::N}},
    {"space", " ", {key::space}},          {"digits", "10", {0x0231, 0x0B30}},
    {"shifted_digits", "!)", {0x0221, 0x0B29}},
    {"punctuation", "-=[];'`\\,./", {0x0C2D, 0x0D3D, 0x1A5B, 0x1B5D, 0x273B, 0x2827, 0x2960, 0x2B5C, 0x332C,
                                     0x342E, 0x352F}},
    {"shifted_punctuation", "_+{}:\"~|<>?", {0x0C5F, 0x0D2B, 0x1A7B, 0x1B7D, 0x273A, 0x2822, 0x297E, 0x2B7C,
                                             0x333C, 0x343E, 0x353F}},
    {"letters_az", "azm", {key::a, key::z, key::m}},
};
// gtest accepts only letters, digits and underscores in these names and wants them unique within a
// suite, which limits what a row's name may be.
INSTANTIATE_TEST_SUITE_P(Printable, Decode, ::testing::ValuesIn(printable),
                         [](const auto &i) { return std::string(i.param.name); });

// The low byte of a word is the character and the high byte the scan code. Ctrl-backslash arrives
// as 0x1C and gives 0x2B1C, with the same 0x2B as the plain backslash word 0x2B5C. Ctrl-@ is byte
// 0 but its word is 0x0300, so it stays distinct from an empty word.
const decode_case control[] = {
    {"enter_cr", "\r", {key::enter}},
    {"backspace_del", "\x7f", {key::backspace}},
    {"backspace_bs", "\x08", {key::backspace}},
    {"tab", "\t", {key::tab}},
    {"lone_esc", "\x1b", {key::esc}},
    {"ctrl_q_is_not_q", "\x11", {key::ctrl(key::q)}},
    {"ctrl_c", "\x03", {key::ctrl_c}},
    {"ctrl_a_and_z", "\x01\x1a", {key::ctrl(key::a), key::ctrl(key::z)}},
    {"linefeed_is_ctrl_enter", "\n", {key::ctrl_enter}},
    {"ctrl_at", std::string(1, '\0'), {0x0300}},
    {"ctrl_backslash_bracket", "\x1c\x1d", {0x2B1C, 0x1B1D}},
};
INSTANTIATE_TEST_SUITE_P(Control, Decode, ::testing::ValuesIn(control),
                         [](const auto &i) { return std::string(i.param.name); });

// In the modified forms the number after the semicolon picks the word: for Up, 2 (Shift) leaves
// key::up, 3 (Alt) gives 0x9800 and 5 (Ctrl) gives 0x8D00. Rows for ignored sequences mostly carry
// a plain letter as well, which shows that decoding resumes right after the sequence. Literals
// such as "\x1b" "1" are split because a hex escape swallows every hex digit that follows it.
const decode_case sequences[] = {
    {"csi_arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {key::up, key::down, key::right, key::left}},
    {"ss3_arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {key::up, key::down, key::right, key::left}},
    {"home_end_letters", "\x1b[H\x1b[F\x1bOH\x1bOF", {key::home, key::end, key::home, key::end}},
    {"home_end_tilde", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {key::home, key::end, key::home, key::end}},
    {"ins_del_pages", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {key::ins, key::del, key::pgup, key::pgdn}},
    {"f1_f4_ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::f1, key::f2, key::f3, key::f4}},
    {"f1_f5_tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {key::f1, key::f2, key::f3, key::f4, key::f5}},
    {"f6_f10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {key::f6, key::f7, key::f8, key::f9, key::f10}},
    {"f11_f12", "\x1b[23~\x1b[24~", {key::f11, key::f12}},
    {"linux_console_f1_f5", "\x1b[[A\x1b[[E", {key::f1, key::f5}},
    {"keypad_centre", "\x1b[E\x1bOE\x1b[G", {key::centre, key::centre, key::centre}},
    {"shift_tab", "\x1b[Z", {key::shift_tab}},
    {"keypad_enter_ss3", "\x1bOM", {key::enter}},
    // Modifiers: Ctrl and Alt give other words; Shift leaves cursor keys alone.
    {"ctrl_up_down", "\x1b[1;5A\x1b[1;5B", {0x8D00, 0x9100}},
    {"ctrl_left_right", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
    {"ctrl_home_end_pages", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {0x7700, 0x7500, 0x8400, 0x7600}},
    {"alt_up_del", "\x1b[1;3A\x1b[3;3~", {0x9800, 0xA300}},
    {"shift_up_is_up", "\x1b[1;2A", {key::up}},
    {"shift_ctrl_alt_f1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {0x5400, 0x5E00, 0x6800}},
    {"ctrl_f5_f10", "\x1b[15;5~\x1b[21;5~", {0x6200, 0x6700}},
    {"rxvt_forms", "\x1bOa\x1b[b\x1b[5^\x1b[3$", {0x8D00, key::down, 0x8400, key::del}},
    // Alt with a key: Esc and the key's byte.
    {"alt_q_is_not_q", "\x1bq", {key::alt(key::q)}},
    {"alt_upper_q", "\x1bQ", {key::alt(key::q)}},
    {"alt_digits", "\x1b" "1\x1b" "0\x1b-\x1b=", {0x7800, 0x8100, 0x8200, 0x8300}},
    {"alt_backspace_enter", "\x1b\x7f\x1b\r", {0x0E00, 0x1C00}},
    {"esc_esc", "\x1b\x1b", {key::esc, key::esc}},
    {"esc_esc_then_sequence", "\x1b\x1b[A", {key::esc, key::up}},
    // Unknown or foreign sequences vanish whole instead of leaking letters.
    {"unknown_tilde", "\x1b[99~x", {key::x}},
    {"mouse_report", "\x1b[<0;10;5Mx", {key::x}},
    {"focus_in_out", "\x1b[I\x1b[Oy", {key::y}},
    {"bracketed_paste_markers", "\x1b[200~a\x1b[201~", {key::a}},
    {"cursor_report", "\x1b[24;80Rz", {key::z}},
    {"overlong_parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12Aq", {key::q}},
    {"control_byte_cuts_sequence", "\x1b[1\rq", {key::enter, key::q}},
};
INSTANTIATE_TEST_SUITE_P(Sequences, Decode, ::testing::ValuesIn(sequences),
                         [](const auto &i) { return std::string(i.param.name); });

// Characters outside ASCII give their CP437 byte with scan code 0. Bytes C3 A9 are 3 * 64 + 0x29 =
// 0xE9, e acute, which CP437 holds at 0x82, hence 0x0082. A byte that breaks off a character is
// not lost with it: after C3 the letter e still counts, and after E2 95 an Esc still opens a
// sequence.
const decode_case utf8[] = {
    {"e_acute", "\xc3\xa9", {0x0082}},
    {"u_umlaut_and_ascii", "\xc3\xbcx", {0x0081, key::x}},
    {"box_drawing", "\xe2\x95\x94", {0x00C9}},
    {"pound_sign", "\xc2\xa3", {0x009C}},
    {"no_cp437_byte_dropped", "\xe2\x82\xac" "a", {key::a}},   // euro sign
    {"emoji_dropped", "\xf0\x9f\x98\x80" "b", {key::b}},
    {"control_symbol_not_enter", "\xe2\x99\xaa", {}},            // the note of slot 0x0D
    {"overlong_dropped", "\xc0\xaf\xe0\x80\xaf" "c", {key::c}},
    {"lone_continuation_dropped", "\x80\xbf" "d", {key::d}},
    {"broken_off_by_ascii", "\xc3" "e", {key::e}},
    {"broken_off_by_esc", "\xe2\x95\x1b[A", {key::up}},
    {"surrogate_dropped", "\xed\xa0\x80" "f", {key::f}},
};
INSTANTIATE_TEST_SUITE_P(Utf8, Decode, ::testing::ValuesIn(utf8),
                         [](const auto &i) { return std::string(i.param.name); });

// The named letters are the words the keyboard gives: alone, with Shift,
// with Ctrl (either case) and with Alt.
TEST(KeyWords, NamedLettersAreTheWordsOfTheirKeys) {
    // Both tables are in alphabetical order because the loop pairs index i with 'a' + i and 'A' +
    // i. A name out of place fails for its own letter.
    const uint16_t lower[26] = {key::a, key::b, key::c, key::d, key::e, key::f, key::g, key::h, key::i,
                                key::j, key::k, key::l, key::m, key::n, key::o, key::p, key::q, key::r,
                                key::s, key::t, key::u, key::v, key::w, key::x, key::y, key::z};
    const uint16_t upper[26] = {key::A, key::B, key::C, key::D, key::E, key::F, key::G, key::H, key::I,
                                key::J, key::K, key::L, key::M, key::N, key::O, key::P, key::Q, key::R,
                                key::S, key::T, key::U, key::V, key::W, key::X, key::Y, key::Z};
    for (int i = 0; i < 26; ++i) {
        const char letter = char('a' + i);
        EXPECT_EQ(key_word_for_char(letter), lower[i]) << letter;
        EXPECT_EQ(key_word_for_char(char('A' + i)), upper[i]) << letter;
        // The bytes of Ctrl-H, I, J and M are those of Backspace, Tab, Ctrl-Enter and Enter.
        if (!std::strchr("hijm", letter)) {
            // Control bytes number the letters from 1, so i = 16, the letter q, is byte 0x11. The
            // four letters left out are bytes 8, 9, 10 and 13, which decode to the words of other
            // keys.
            EXPECT_EQ(key_word_for_char(char(1 + i)), key::ctrl(lower[i])) << letter;
        }
        EXPECT_EQ(key::ctrl(upper[i]), key::ctrl(lower[i])) << letter;
        EXPECT_EQ(key_word_alt(letter), key::alt(lower[i])) << letter;
        EXPECT_EQ(key_word_alt(char('A' + i)), key::alt(upper[i])) << letter;
    }
}

// Passing false turns UTF-8 decoding off, so one byte is one character. E9 and FC give the same
// words as the two-byte forms C3 A9 and C3 BC in the UTF-8 table. In UTF-8, E9 would instead start
// a three-byte character.
TEST(DecodeLatin1, BytesAreLatin1CharactersUnderOtherLocales) {
    EXPECT_EQ(decode_keys("\xe9\xfc", false), (keys{0x0082, 0x0081}));
    EXPECT_EQ(decode_keys("\xa4q", false), (keys{key::q}));  // currency sign: no CP437 byte
}

// Feeds bytes one by one and records what came out after each.
std::vector<keys> feed_steps(key_decoder &d, const std::string &bytes) {
    // There is one entry per byte, empty ones included, so the index of an entry tells which byte
    // completed a key.
    std::vector<keys> steps;
    for (unsigned char b : bytes) {
        // feed appends to its vector, so a fresh one is needed for each byte to separate the
        // steps.
        keys out;
        d.feed(b, out);
        steps.push_back(out);
    }
    return steps;
}

TEST(DecodeTiming, SequenceSplitAcrossReadsWaitsForItsEnd) {
    key_decoder d;
    keys out;
    // All five bytes must leave the decoder pending, since none of them can end the sequence. The
    // A that follows does, and the parameters 1;5 held until then turn it into Ctrl-Up, 0x8D00,
    // rather than plain Up.
    for (unsigned char b : std::string("\x1b[1;5")) {
        d.feed(b, out);
        EXPECT_TRUE(d.pending());
    }
    EXPECT_TRUE(out.empty());
    d.feed('A', out);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(out, keys{0x8D00});
}

TEST(DecodeTiming, LoneEscIsSettledOnlyByThePause) {
    key_decoder d;
    keys out;
    // At this point Esc may be the key itself or the start of a sequence, so nothing is given yet.
    // The caller has to use pending() to know that a timeout() is due.
    d.feed(0x1b, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.timeout(out);
    EXPECT_EQ(out, keys{key::esc});
    EXPECT_FALSE(d.pending());
    // With nothing held, a pause gives nothing.
    d.timeout(out);
    // The vector was not cleared in between, so a second Esc from the second pause would show up
    // here.
    EXPECT_EQ(out, keys{key::esc});
}

// Esc with [ or O alone is also what Alt with that key sends, so a pause turns it into the Alt
// word: 0x1A00 has the scan code of [ (0x1A5B) and a zero character. Once a parameter or a second
// [ has followed, no key fits and the bytes are dropped.
TEST(DecodeTiming, PauseAfterAnOpenedSequence) {
    struct case_t {
        std::string bytes;
        keys expected;
    } cases[] = {
        {"\x1b[", {0x1A00}},      // Alt-[
        {"\x1bO", {key::alt(key::o)}},
        {"\x1b[1;", {}},          // a cut-off sequence is dropped
        {"\x1b[[", {}},
        {"\xe2\x95", {}},         // so is a cut-off character
        {"ab\x1b", {key::a, key::b, key::esc}},
    };
    for (const case_t &c : cases) {
        // A new decoder for each case keeps bytes held by one from changing the next.
        key_decoder d;
        keys out;
        for (unsigned char b : c.bytes) d.feed(b, out);
        d.timeout(out);
        EXPECT_EQ(out, c.expected) << testing::PrintToString(c.bytes);
        // This holds for the dropped cases too: a pause leaves nothing behind, whether or not it
        // gave a key.
        EXPECT_FALSE(d.pending());
    }
}

TEST(DecodeTiming, KeysComeOutAsSoonAsTheyAreComplete) {
    key_decoder d;
    const std::vector<keys> steps = feed_steps(d, "a\x1b[Bb");
    // Five bytes make five entries: a at once, nothing for Esc and [, Down when B ends the
    // sequence, then b.
    const std::vector<keys> expected = {{key::a}, {}, {}, {key::down}, {key::b}};
    EXPECT_EQ(steps, expected);
}

TEST(DecodeTiming, ResetForgetsAHeldSequence) {
    key_decoder d;
    keys out;
    d.feed(0x1b, out);
    d.feed('[', out);
    d.reset();
    EXPECT_FALSE(d.pending());
    // Had the held Esc [ survived the reset, this A would complete it and give key::up.
    d.feed('A', out);
    EXPECT_EQ(out, keys{key::A});
}

}  // namespace

namespace {

// Random input, however it is cut: the decoder gives only real key words,
// always settles after a pause, and gives the same keys whether the bytes
// come at once or one read at a time.
TEST(DecodeRandom, ArbitraryBytesNeverYieldEmptyWordsOrHang) {
    // The seed is fixed, so a failing round comes back on the next run. Unsigned arithmetic wraps
    // by definition, which makes the row of numbers the same on every platform.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0xFF;
    };
    // Bytes weighted toward the ones that start sequences.
    const unsigned char interesting[] = {0x1b, '[', 'O', ';', '1', '5', '~', 'A', 0xC3, 0xE2, 0x95, 0x80};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        // Lengths run from 1 to 24 bytes, enough for several sequences, complete or cut off, in
        // one string.
        const int n = 1 + static_cast<int>(next() % 24);
        for (int i = 0; i < n; ++i) {
            const unsigned r = next();
            // About half the bytes come from the table: r = 100 picks index 100 % 12 = 4, the '1'.
            // From 128 up a second number is drawn and used as it is, so zero and invalid UTF-8
            // bytes occur as well.
            bytes += static_cast<char>(r < 128 ? interesting[r % sizeof interesting] : next());
        }
        const keys whole = decode_keys(bytes);
        for (uint16_t k : whole) ASSERT_NE(k, 0) << testing::PrintToString(bytes);
        key_decoder d;
        keys piecewise;
        for (unsigned char b : bytes) d.feed(b, piecewise);
        // decode_keys settles its tail by itself. Without this call a string ending in Esc would
        // lack its last key here and the comparison below would fail.
        d.timeout(piecewise);
        ASSERT_FALSE(d.pending());
        ASSERT_EQ(piecewise, whole);
    }
}

}  // namespace
