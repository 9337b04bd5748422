// Every misuse report: the message and operation name at the top-left, the
// prompt below it, one line read, and the code returned.
#include <functional>

#include "screen_fixture.h"
#include "window/device/headless.h"
#include "tests/support/case_name.h"

namespace {

// Runs misuses of the library's calls and checks how each is reported: text on the console, one
// line read from the keyboard, a negative code returned and the window's contents left alone. The
// table pairs an expected message and code with a function that makes the bad call; the fixture
// prepares a valid open window and a freed handle for it. A key must be queued before the bad
// call, because the report reads a line before the call returns. Separate tests follow the
// report's text across later drawing and look up messages and operation names directly.
struct error_case {
    const char *name;
    const char *message;  // the expected first screen line
    // Tells the kind of misuse: -1 a bad window handle, -2 a bad tile, -3 parameters out of range,
    // -4 a null text.
    int16_t code;
    std::function<int16_t(int16_t w)> call;  // given a valid open window
    // googletest finds this overload through the argument's type and prints the case with it;
    // without it a failure would show the raw bytes of the struct.
    friend void PrintTo(const error_case &c, std::ostream *os) { *os << c.name << ": " << c.message; }
};

const int16_t deleted = 7;  // a slot that held a window and is free again

// Each row has just one wrong argument, so the outcome does not depend on which check comes first.
// The name in the message is that of the operation which makes the check, not always of the one
// called: wn_updatescroll reports as wn_togscroll, vs_putscentred as vs_puts and vs_clear as
// vs_fillchar. The window passed in has 10 columns, 5 rows and tile 0 alone, so column 11, row 6
// and tile 1 are the first values past the end.
const error_case error_cases[] = {
    {"openw_handle_300", "Passed bad window handle to wn_openw", -1, [](int16_t) { return wn_openw(300); }},
    {"openw_deleted_slot", "Passed bad window handle to wn_openw", -1, [](int16_t) { return wn_openw(deleted); }},
    {"openw_handle_minus_1", "Passed bad window handle to wn_openw", -1, [](int16_t) { return wn_openw(-1); }},
    {"closew_handle_300", "Passed bad window handle to wn_closew", -1, [](int16_t) { return wn_closew(300); }},
    {"delw_deleted_slot", "Passed bad window handle to wn_delw", -1, [](int16_t) { return wn_delw(deleted); }},
    {"hidew_handle_256", "Passed bad window handle to wn_hidew", -1, [](int16_t) { return wn_hidew(256); }},
    {"draww_handle_300", "Passed bad window handle to wn_draww", -1, [](int16_t) { return wn_draww(300); }},
    {"updatew_handle_300", "Passed bad window handle to wn_updatew", -1, [](int16_t) { return wn_updatew(300); }},
    {"updatet_handle_300", "Passed bad window handle to wn_updatet", -1, [](int16_t) { return wn_updatet(300, 0); }},
    {"updatet_tile_1", "Passed bad tile handle to wn_updatet", -2, [](int16_t w) { return wn_updatet(w, 1); }},
    {"locatevs_handle_300", "Passed bad window handle to wn_locatevs", -1, [](int16_t) { return wn_locatevs(300, 0, 1, 1); }},
    {"locatevs_tile_1", "Passed bad tile handle to wn_locatevs", -2, [](int16_t w) { return wn_locatevs(w, 1, 1, 1); }},
    {"locatevs_tile_10", "Passed bad tile handle to wn_locatevs", -2, [](int16_t w) { return wn_locatevs(w, 10, 1, 1); }},
    {"togscroll_handle_300", "Passed bad window handle to wn_togscroll", -1, [](int16_t) { return wn_togscroll(300, 0, 2); }},
    {"togscroll_tile_3", "Passed bad tile handle to wn_togscroll", -2, [](int16_t w) { return wn_togscroll(w, 3, 2); }},
    {"updatescroll_deleted_slot", "Passed bad window handle to wn_togscroll", -1, [](int16_t) { return wn_updatescroll(deleted, 0); }},
    {"updatescroll_tile_minus_1", "Passed bad tile handle to wn_togscroll", -2, [](int16_t w) { return wn_updatescroll(w, -1); }},
    {"printf_handle_300", "Passed bad window handle to vs_printf", -1, [](int16_t) { return vs_printf(300, 0, 15, 0, "x"); }},
    {"printf_tile_1", "Passed bad tile handle to vs_printf", -2, [](int16_t w) { return vs_printf(w, 1, 15, 0, "x"); }},
    {"putc_handle_300", "Passed bad window handle to vs_putc", -1, [](int16_t) { return vs_putc(300, 0, 1, 1, 15, 0, 'x'); }},
    {"putc_tile_1", "Passed bad tile handle to vs_putc", -2, [](int16_t w) { return vs_putc(w, 1, 1, 1, 15, 0, 'x'); }},
    {"putc_column_0", "Passed bad parameters to vs_putc", -3, [](int16_t w) { return vs_putc(w, 0, 0, 1, 15, 0, 'x'); }},
    {"putc_row_past_the_end", "Passed bad parameters to vs_putc", -3, [](int16_t w) { return vs_putc(w, 0, 1, 6, 15, 0, 'x'); }},
    {"puts_handle_300", "Passed bad window handle to vs_puts", -1, [](int16_t) { return vs_puts(300, 0, 1, 1, 1, 15, 0, "x"); }},
    {"puts_tile_2", "Passed bad tile handle to vs_puts", -2, [](int16_t w) { return vs_puts(w, 2, 1, 1, 1, 15, 0, "x"); }},
    {"puts_null_text", "Passed NULL pointer to vs_puts", -4, [](int16_t w) { return vs_puts(w, 0, 1, 1, 1, 15, 0, nullptr); }},
    {"putscentred_handle_300", "Passed bad window handle to vs_puts", -1, [](int16_t) { return vs_putscentred(300, 0, "x", 15, 0, 1); }},
    {"putscentred_null_text", "Passed NULL pointer to vs_puts", -4, [](int16_t w) { return vs_putscentred(w, 0, nullptr, 15, 0, 1); }},
    {"fillchar_handle_300", "Passed bad window handle to vs_fillchar", -1, [](int16_t) { return vs_fillchar(300, 0, 1, 1, 1, 1, 'x', 15, 0); }},
    {"fillchar_tile_1", "Passed bad tile handle to vs_fillchar", -2, [](int16_t w) { return vs_fillchar(w, 1, 1, 1, 1, 1, 'x', 15, 0); }},
    {"fillchar_left_after_right", "Passed bad parameters to vs_fillchar", -3, [](int16_t w) { return vs_fillchar(w, 0, 3, 1, 2, 1, 'x', 15, 0); }},
    {"fillchar_right_past_the_end", "Passed bad parameters to vs_fillchar", -3, [](int16_t w) { return vs_fillchar(w, 0, 1, 1, 11, 1, 'x', 15, 0); }},
    {"fillchar_top_0", "Passed bad parameters to vs_fillchar", -3, [](int16_t w) { return vs_fillchar(w, 0, 1, 0, 1, 1, 'x', 15, 0); }},
    {"clear_handle_300", "Passed bad window handle to vs_fillchar", -1, [](int16_t) { return vs_clear(300, 0, 15, 0); }},
    {"delrow_handle_300", "Passed bad window handle to vs_delrow", -1, [](int16_t) { return vs_delrow(300, 0, 1, 1, 1, 1, 1, 15, 0); }},
    {"delrow_tile_1", "Passed bad tile handle to vs_delrow", -2, [](int16_t w) { return vs_delrow(w, 1, 1, 1, 1, 1, 1, 15, 0); }},
    {"delrow_left_after_right", "Passed bad parameters to vs_delrow", -3, [](int16_t w) { return vs_delrow(w, 0, 2, 1, 1, 1, 1, 15, 0); }},
    {"delrow_top_below_bottom", "Passed bad parameters to vs_delrow", -3, [](int16_t w) { return vs_delrow(w, 0, 1, 3, 1, 2, 1, 15, 0); }},
    {"delrow_bottom_past_the_end", "Passed bad parameters to vs_delrow", -3, [](int16_t w) { return vs_delrow(w, 0, 1, 1, 1, 6, 1, 15, 0); }},
    {"locatecur_handle_300", "Passed bad window handle to vs_locatecur", -1, [](int16_t) { return vs_locatecur(300, 0, 1, 1); }},
    {"locatecur_tile_9", "Passed bad tile handle to vs_locatecur", -2, [](int16_t w) { return vs_locatecur(w, 9, 1, 1); }},
    {"smode_16", "Passed bad parameters to v_smode", -3, [](int16_t) { return v_smode(16); }},
    {"smode_minus_1", "Passed bad parameters to v_smode", -3, [](int16_t) { return v_smode(-1); }},
};

class ErrorTest : public WindowTest, public ::testing::WithParamInterface<error_case> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Handles go out lowest free slot first, so these eight windows take 0 to 7 and the last
        // one is the slot to be freed.
        for (int i = 0; i <= deleted; ++i) framed(40, 10, 10, 5);
        wn_delw(deleted);
        w = framed(40, 10, 10, 5);  // takes the slot again...
        ASSERT_EQ(w, deleted);
        // Created while slot 7 is taken, so w2 gets a handle of its own; made after the delete, it
        // would take slot 7 and the deleted-slot cases would name a valid window.
        w2 = framed(40, 10, 10, 5);
        wn_delw(w);                 // ...and frees it once more
        fill(w2, 'w');
        // The frame spans columns 40 to 51 and rows 10 to 16, clear of the two lines that the
        // report uses at the top.
        wn_openw(w2);
    }
    int16_t w = 0, w2 = 0;
};

TEST_P(ErrorTest, ReportsOnTheConsoleAndReturnsTheCode) {
    const error_case &c = GetParam();
    headless_push_key(key::enter);
    EXPECT_EQ(c.call(w2), c.code);
    EXPECT_EQ(headless_keys_left(), 0u) << "one line was read";
    const auto text = headless_screen_text();
    const std::string msg = c.message;
    EXPECT_EQ(text[0].substr(0, msg.size()), msg);
    EXPECT_EQ(text[1].substr(0, 40), "Press Ctrl-C to exit, Enter to continue?");
    EXPECT_EQ(wn_tile(w2, 0)->cells[0], 'w') << "nothing changed";
}

// Names come from the cases and must differ, as googletest refuses two tests of the same name in a
// suite.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorTest, ::testing::ValuesIn(error_cases), by_case_name());

TEST_F(WindowTest, ReportTextStaysUntilTheWindowsThereAreDrawnAgain) {
    // A frame of 80 columns by 12 rows from the top-left corner, so the report is written over the
    // window's border and its first line.
    const int16_t w = wn_createw(10, 78, 1, 1, 1, 1, 10, 78, 0, 5, nullptr, nullptr);
    fill(w, 'w');
    wn_openw(w);
    headless_push_key(key::enter);
    wn_openw(300);
    EXPECT_EQ(chars(1, 1, 27), "Passed bad window handle to");
    // Virtual cell (5, 8) is screen (6, 9); the refresh for it does not reach row 1, which keeps
    // the message.
    vs_putc(w, 0, 5, 8, 15, 0, 'z');
    EXPECT_EQ(ch_at(6, 9), 'z');
    EXPECT_EQ(chars(1, 1, 27), "Passed bad window handle to") << "a cell elsewhere leaves it";
    wn_closew(w);
    wn_openw(w);
    // The prompt stood in row 2, so the letters there show that reopening drew the window afresh.
    EXPECT_EQ(chars(2, 2, 20), repeat(19, 'w'));
}

// Needs no screen, so it uses no fixture. Numbers 0 and 61 lie just outside the tested ends 1 and
// 60 and give "?" rather than a null pointer.
TEST(ErrorTable, MessagesAndOperationNames) {
    EXPECT_STREQ(wn_error_message(-5),
                 "Function available only if screen frozen and or screen update method is DMA");
    EXPECT_STREQ(wn_error_message(-6), "No active window to operate on in");
    EXPECT_STREQ(wn_error_message(-7), "No active tile to operate on in");
    EXPECT_STREQ(wn_error_message(-9), "Can't close last tile in a window in");
    EXPECT_STREQ(wn_error_message(-11), "Exceeded maximum number of allowable tiles in");
    EXPECT_STREQ(wn_error_message(-12), "Not enough space in active tile to split in");
    EXPECT_STREQ(wn_operation_name(1), "wn_delt");
    EXPECT_STREQ(wn_operation_name(11), "wn_init");
    EXPECT_STREQ(wn_operation_name(32), "wn_restorescr");
    EXPECT_STREQ(wn_operation_name(60), "wn_openabst");
    EXPECT_STREQ(wn_operation_name(0), "?");
    EXPECT_STREQ(wn_operation_name(61), "?");
}

}  // namespace
