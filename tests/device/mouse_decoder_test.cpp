// Mouse reports: the bytes terminals send for the mouse, as the events they
// stand for, in among keys, cut at any byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/device/key_decoder.h"
#include "window/device/key_words.h"
#include "window/device/mouse_event.h"

namespace {

using kind = mouse_event::kind;
using keys = std::vector<uint16_t>;
using events = std::vector<mouse_event>;

mouse_event ev(kind k, uint8_t button, int col, int row, uint8_t mods = 0) {
    mouse_event e;
    e.what = k;
    e.button = button;
    e.mods = mods;
    e.col = int16_t(col);
    e.row = int16_t(row);
    return e;
}

struct mouse_case {
    const char *name;
    std::string bytes;
    keys expected_keys;
    events expected;
};

void PrintTo(const mouse_case &c, std::ostream *os) { *os << c.name; }

class DecodeMouse : public ::testing::TestWithParam<mouse_case> {};

constexpr uint16_t M = key::mouse;

TEST_P(DecodeMouse, GivesEventsInTheirPlaceAmongKeys) {
    const decoded_input in = decode_input(GetParam().bytes);
    EXPECT_EQ(in.keys, GetParam().expected_keys);
    ASSERT_EQ(in.events.size(), GetParam().expected.size());
    for (size_t i = 0; i < in.events.size(); ++i) {
        const mouse_event &a = in.events[i], &b = GetParam().expected[i];
        EXPECT_EQ(int(a.what), int(b.what)) << "event " << i;
        EXPECT_EQ(a.button, b.button) << "event " << i;
        EXPECT_EQ(a.mods, b.mods) << "event " << i;
        EXPECT_EQ(a.col, b.col) << "event " << i;
        EXPECT_EQ(a.row, b.row) << "event " << i;
    }
}

const mouse_case sgr[] = {
    {"left_press_release", "\x1b[<0;10;5M\x1b[<0;10;5m", {M, M},
     {ev(kind::press, 0, 9, 4), ev(kind::release, 0, 9, 4)}},
    {"middle_and_right", "\x1b[<1;1;1M\x1b[<2;80;25m", {M, M},
     {ev(kind::press, 1, 0, 0), ev(kind::release, 2, 79, 24)}},
    {"drag_with_left_and_right", "\x1b[<32;3;4M\x1b[<34;5;6M", {M, M},
     {ev(kind::drag, 0, 2, 3), ev(kind::drag, 2, 4, 5)}},
    {"wheel_up_down", "\x1b[<64;7;8M\x1b[<65;7;8M", {M, M},
     {ev(kind::wheel_up, 3, 6, 7), ev(kind::wheel_down, 3, 6, 7)}},
    {"modifiers", "\x1b[<4;2;2M\x1b[<8;2;2M\x1b[<16;2;2M\x1b[<28;2;2M", {M, M, M, M},
     {ev(kind::press, 0, 1, 1, mod_shift), ev(kind::press, 0, 1, 1, mod_alt), ev(kind::press, 0, 1, 1, mod_ctrl),
      ev(kind::press, 0, 1, 1, mod_shift | mod_alt | mod_ctrl)}},
    {"ctrl_wheel", "\x1b[<81;1;1M", {M}, {ev(kind::wheel_down, 3, 0, 0, mod_ctrl)}},
    {"between_keys", "a\x1b[<0;2;3Mb\x1b[A", {key::a, M, key::b, key::up}, {ev(kind::press, 0, 1, 2)}},
    // Past the screen: a drag or release is taken onto its edge, a press or
    // a wheel notch is dropped.
    {"drag_past_edges_clamped", "\x1b[<32;200;99M", {M}, {ev(kind::drag, 0, 79, 24)}},
    {"release_past_edge_clamped", "\x1b[<0;81;3m", {M}, {ev(kind::release, 0, 79, 2)}},
    {"huge_numbers_clamped", "\x1b[<32;123456789;7M", {M}, {ev(kind::drag, 0, 79, 6)}},
    {"press_past_screen_dropped", "\x1b[<0;81;1Mx", {key::x}, {}},
    {"wheel_past_screen_dropped", "\x1b[<64;1;26Mx", {key::x}, {}},
    // Reports that are no report of ours vanish without a stray key.
    {"zero_position_dropped", "\x1b[<0;0;5Mx", {key::x}, {}},
    {"two_numbers_dropped", "\x1b[<0;5Mx", {key::x}, {}},
    {"four_numbers_dropped", "\x1b[<0;5;5;5Mx", {key::x}, {}},
    {"empty_field_dropped", "\x1b[<0;;5Mx", {key::x}, {}},
    {"junk_parameter_dropped", "\x1b[<0;5?;5Mx", {key::x}, {}},
    {"other_final_dropped", "\x1b[<0;5;5Kx", {key::x}, {}},
    {"extra_buttons_dropped", "\x1b[<128;5;5M\x1b[<66;5;5Mx", {key::x}, {}},
    {"motion_without_button_dropped", "\x1b[<35;5;5Mx", {key::x}, {}},
    {"wheel_release_dropped", "\x1b[<64;5;5mx", {key::x}, {}},
    {"cut_by_control_byte", "\x1b[<0;5\ry", {key::enter, key::y}, {}},
};
INSTANTIATE_TEST_SUITE_P(Sgr, DecodeMouse, ::testing::ValuesIn(sgr),
                         [](const auto &i) { return std::string(i.param.name); });

std::string x10(int code, int col, int row) {
    return std::string("\x1b[M") + char(32 + code) + char(32 + col) + char(32 + row);
}

const mouse_case old_form[] = {
    {"press_and_release", x10(0, 10, 5) + x10(3, 10, 5), {M, M},
     {ev(kind::press, 0, 9, 4), ev(kind::release, mouse_event::none, 9, 4)}},
    {"right_drag", x10(34, 1, 1), {M}, {ev(kind::drag, 2, 0, 0)}},
    {"wheel", x10(64, 3, 3) + x10(65, 3, 3), {M, M}, {ev(kind::wheel_up, 3, 2, 2), ev(kind::wheel_down, 3, 2, 2)}},
    {"bytes_of_a_report_are_no_keys", "q" + x10(0, 'A' - 32, '5' - 32) + "z", {key::q, M, key::z},
     {ev(kind::press, 0, 'A' - 33, '5' - 33)}},
    {"past_screen_drag_clamped", x10(32, 200, 90), {M}, {ev(kind::drag, 0, 79, 24)}},
    {"position_zero_dropped", std::string("\x1b[M") + char(32) + char(32) + char(33) + "x", {key::x}, {}},
    {"cut_short_by_the_pause", "\x1b[M" + std::string(1, char(32)), {}, {}},
};
INSTANTIATE_TEST_SUITE_P(X10, DecodeMouse, ::testing::ValuesIn(old_form),
                         [](const auto &i) { return std::string(i.param.name); });

// A caller that asks only for keys gets the keys of the same bytes, with the
// reports gone: the words key::mouse stand exactly where the reports were.
TEST(DecodeMouseKeysOnly, KeyOnlyDecodingDropsReportsAndKeepsEveryKey) {
    const std::string bytes = "a\x1b[<0;2;3M\x1b[<0;2;3mb" + x10(0, 4, 4) + "\x1b[Bc\x1b[<64;1;1M";
    keys without;
    for (uint16_t k : decode_input(bytes).keys)
        if (k != M) without.push_back(k);
    EXPECT_EQ(decode_keys(bytes), without);
    EXPECT_EQ(decode_keys(bytes), (keys{key::a, key::b, key::down, key::c}));
}

// The screen the decoder holds reports to can be set.
TEST(DecodeMouseScreen, ReportsAreHeldToTheScreenSet) {
    key_decoder d;
    d.set_screen(40, 10);
    keys out;
    events got;
    for (unsigned char b : std::string("\x1b[<0;41;1M\x1b[<32;50;20M")) d.feed(b, out, &got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].col, 39);
    EXPECT_EQ(got[0].row, 9);
}

// Random bytes rich in mouse reports, whole and one byte at a time, give
// the same keys and the same events, and settle after a pause.
TEST(DecodeMouseRandom, WholeAndPiecewiseGiveTheSameEvents) {
    uint32_t seed = 4242;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0xFF;
    };
    const std::string pieces[] = {"\x1b[<", "\x1b[M", "0", "3", "32", "64", ";", "5;", "M", "m", "q", "\x1b", "[",
                                  "\r", "200", "\xc3\xa9"};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int n = 1 + int(next() % 16);
        for (int i = 0; i < n; ++i) {
            const unsigned r = next();
            bytes += r < 200 ? pieces[r % (sizeof pieces / sizeof pieces[0])] : std::string(1, char(next()));
        }
        const decoded_input whole = decode_input(bytes);
        size_t marks = 0;
        for (uint16_t k : whole.keys) {
            ASSERT_NE(k, 0);
            marks += k == M;
        }
        ASSERT_EQ(marks, whole.events.size()) << testing::PrintToString(bytes);
        for (const mouse_event &e : whole.events) {
            ASSERT_GE(e.col, 0);
            ASSERT_LT(e.col, 80);
            ASSERT_GE(e.row, 0);
            ASSERT_LT(e.row, 25);
        }
        key_decoder d;
        keys piecewise;
        events piece_events;
        for (unsigned char b : bytes) d.feed(b, piecewise, &piece_events);
        d.timeout(piecewise);
        ASSERT_FALSE(d.pending());
        ASSERT_EQ(piecewise, whole.keys) << testing::PrintToString(bytes);
        ASSERT_EQ(piece_events, whole.events) << testing::PrintToString(bytes);
    }
}

// Double clicks: the second press of the same button on the same cell soon
// after the first; times are given, not waited for.
TEST(ClickCounter, TellsDoubleClicksFromSingleOnes) {
    struct step {
        mouse_event e;
        long long at_ms;
        int clicks;
    };
    const mouse_event left = ev(kind::press, 0, 5, 5), elsewhere = ev(kind::press, 0, 6, 5),
                      right = ev(kind::press, 2, 5, 5), release = ev(kind::release, 0, 5, 5);
    const step steps[] = {
        {left, 1000, 1},       {release, 1050, 1}, {left, 1300, 2},       // within 400 ms
        {left, 1400, 1},       {left, 2000, 1},    {left, 2401, 1},       // a third starts over; too late
        {elsewhere, 2500, 1},  {right, 2600, 1},   {left, 2700, 1},       // another cell, another button
        {left, 3100, 2},                                                  // exactly 400 ms
    };
    click_counter c;
    int i = 0;
    for (step s : steps) {
        c.count(s.e, s.at_ms);
        EXPECT_EQ(s.e.clicks, s.clicks) << "step " << i;
        ++i;
    }
}

}  // namespace
