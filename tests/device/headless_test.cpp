// The device layer on the headless backend: video memory, cursor rules,
// video modes, key reads and the console services.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "window/device/device.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// Each test starts on a newly opened headless device, so key scripts and screen contents do not
// leak between tests. Opening does not run v_init_video; tests that rely on the geometry or saved
// cursor shape in v_state call it themselves.
class Headless : public ::testing::Test {
protected:
    void SetUp() override { dev_open_headless(); }
    void TearDown() override {
        // The hook is global and outlives the device, so a test that installed one must not leave
        // it active for the next.
        v_error_hook = nullptr;
        dev_close();
    }
};

struct reported_error {
    int16_t code, op;
};
// Kept at namespace scope because record_error is a plain function with no other place to store
// what it receives. It survives from test to test, so a user clears it before counting.
std::vector<reported_error> reports;
void record_error(int16_t code, int16_t op) { reports.push_back({code, op}); }

TEST_F(Headless, InitFindsEightyByTwentyFiveColourTextOnVideoMemory) {
    v_init_video();
    EXPECT_EQ(v_state.screen_cols, 80);
    EXPECT_EQ(v_state.screen_rows, 25);
    EXPECT_EQ(v_state.screen_mem, v_video_memory());
    EXPECT_EQ(v_state.active_page, 0);
    EXPECT_EQ(v_getmode(), 3);
    // The saved shape is the one found at start, not the 2/1 placeholder.
    uint8_t start = 0, end = 0;
    v_getcur(nullptr, nullptr, &start, &end);
    EXPECT_EQ(v_state.cursor_start, start);
    EXPECT_EQ(v_state.cursor_end, end);
    EXPECT_EQ(start & 0x20, 0);
}

// Text modes 0 to 3 and 7 are kept as found, with 40 columns for 0 and 1 and 80 for the others.
// Any other start mode is switched to mode 3.
TEST_F(Headless, InitByStartModeGivesGeometryOrSwitchesToColourText) {
    struct case_t {
        uint8_t start_mode;
        int mode_after, cols;
    } cases[] = {{0, 0, 40}, {1, 1, 40}, {2, 2, 80}, {3, 3, 80}, {7, 7, 80},
                 {4, 3, 80}, {0x12, 3, 80}, {13, 3, 80}};
    for (const case_t &c : cases) {
        dev_open_headless();
        headless_set_video_mode(c.start_mode);
        v_setcurpos(5, 6);
        // A shape unlike the usual ones shows that initialisation reads the cursor before it
        // changes the mode; reading it afterwards could pick up the new mode's shape in the
        // switching cases.
        v_curshape(11, 12);
        v_init_video();
        SCOPED_TRACE(c.start_mode);
        EXPECT_EQ(v_getmode(), c.mode_after);
        EXPECT_EQ(v_state.screen_cols, c.cols);
        EXPECT_EQ(v_state.screen_rows, 25);
        EXPECT_EQ(v_state.screen_mem, v_video_memory());
        // The shape read before any switch is kept.
        EXPECT_EQ(v_state.cursor_start, 11);
        EXPECT_EQ(v_state.cursor_end, 12);
    }
}

// Only the low byte of the argument is the mode: 0x0103 is accepted as mode 3, while -1 has the
// low byte 0xFF and is refused. Each case starts from mode 7 so that a refused call can be seen to
// leave the mode alone.
TEST_F(Headless, SmodeAcceptsZeroToFifteenAndReportsTheRest) {
    reports.clear();
    v_error_hook = record_error;
    struct case_t {
        int16_t arg;
        int16_t result;
    } cases[] = {{0, 0}, {15, 0}, {16, -3}, {-1, -3}, {0x0103, 0}, {0x80, -3}, {127, -3}};
    for (const case_t &c : cases) {
        headless_set_video_mode(7);
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(v_smode(c.arg), c.result);
        if (c.result == 0) EXPECT_EQ(v_getmode(), c.arg & 0xFF);
        else EXPECT_EQ(v_getmode(), 7);  // the mode does not change
    }
    // One report for each refused argument: 16, -1, 0x80 and 127. Accepted modes must not call the
    // hook.
    ASSERT_EQ(reports.size(), 4u);
    for (const reported_error &r : reports) {
        EXPECT_EQ(r.code, -3);
        EXPECT_EQ(r.op, 52);
    }
}

TEST_F(Headless, SmodeBlanksTheScreenAndHomesTheCursor) {
    v_video_memory()[0] = 'X';
    v_video_memory()[1] = 0x1E;
    v_setcurpos(10, 10);
    ASSERT_EQ(v_smode(3), 0);
    EXPECT_EQ(v_video_memory()[0], ' ');
    EXPECT_EQ(v_video_memory()[1], 0x07);
    int16_t col = -1, row = -1;
    // v_getcur returns the row as well as storing it, so the 0 here is row 0 and not a status
    // code. Null pointers skip the values the caller does not want.
    EXPECT_EQ(v_getcur(&col, &row, nullptr, nullptr), 0);
    EXPECT_EQ(col, 0);
}

// Two things are tracked apart: the shape, which hides the cursor when bit 5 of its start line is
// set, and the enabled flag in v_state. The order matters, because v_curshape runs before
// v_init_video so that 6/7 becomes the shape later restored.
TEST_F(Headless, CursorRules) {
    v_curshape(6, 7);
    v_init_video();
    int col, row;
    bool visible;

    v_setcurpos(12, 3);
    int16_t c16, r16;
    EXPECT_EQ(v_getcur(&c16, &r16, nullptr, nullptr), 3);
    EXPECT_EQ(c16, 12);
    headless_cursor(&col, &row, &visible);
    EXPECT_EQ(col, 12);
    EXPECT_EQ(row, 3);
    EXPECT_TRUE(visible);

    // Hiding around a redraw keeps the enabled flag; restoring brings back the
    // start-up shape.
    v_curhide();
    headless_cursor(nullptr, nullptr, &visible);
    EXPECT_FALSE(visible);
    EXPECT_EQ(v_state.cursor_enabled, 1);
    v_currestore();
    uint8_t s, e;
    v_getcur(nullptr, nullptr, &s, &e);
    EXPECT_EQ(s, 6);
    EXPECT_EQ(e, 7);

    // A disabled cursor stays hidden through any number of redraws.
    v_curoff();
    EXPECT_EQ(v_state.cursor_enabled, 0);
    // Drawing code brackets its work with hide and restore without knowing whether the cursor is
    // on. The restore must therefore check the enabled flag, or the first redraw would bring back
    // a cursor that had been turned off.
    for (int i = 0; i < 3; ++i) {
        v_curhide();
        v_currestore();
        headless_cursor(nullptr, nullptr, &visible);
        EXPECT_FALSE(visible);
    }
    v_curon();
    v_getcur(nullptr, nullptr, &s, &e);
    EXPECT_EQ(s, 6);
    EXPECT_EQ(e, 7);
    headless_cursor(nullptr, nullptr, &visible);
    EXPECT_TRUE(visible);

    // Any start line with bit 5 set is the hidden shape.
    v_curshape(0x26, 7);
    headless_cursor(nullptr, nullptr, &visible);
    EXPECT_FALSE(visible);

    // The parked position beyond the last cell is kept as given.
    v_setcurpos(80, 25);
    headless_cursor(&col, &row, nullptr);
    EXPECT_EQ(col, 80);
    EXPECT_EQ(row, 25);
}

// Video memory is rows of 80 cells, two bytes each, character first and attribute second.
TEST_F(Headless, ScreenDumpShowsCharactersAndAttributes) {
    v_init_video();
    unsigned char *mem = v_video_memory();
    const unsigned char cells[] = {0xC9, 0x1F, 'A', 0x1E, 0x00, 0x0F, 0xAF, 0x70};
    // Cell 2 * 80 + 78 is row 2, column 78, at byte offset 476. Four cells are copied, so two fill
    // the end of row 2 and two start row 3.
    std::memcpy(mem + (2 * 80 + 78) * 2, cells, sizeof cells);  // runs into row 3
    const std::vector<std::string> text = headless_screen_text();
    ASSERT_EQ(text.size(), 25u);
    for (const std::string &line : text) EXPECT_EQ(line.size(), 80u);
    // The literal is split because a hex escape takes every hex digit that follows, so "\xC9A"
    // would be read as one oversized escape.
    EXPECT_EQ(text[2].substr(78), "\xC9" "A");
    EXPECT_EQ(text[3].substr(0, 3), " \xAF ");  // character 0 shows as a blank
    // Attribute lines have two hex digits per cell, so column 78 starts at character 156.
    EXPECT_EQ(headless_attr_line(2).substr(156), "1F1E");
    EXPECT_EQ(headless_attr_line(3).substr(0, 6), "0F7007");
    // A row past the bottom gives an empty string rather than an out-of-range read.
    EXPECT_EQ(headless_attr_line(25), "");
}

// One queue serves both readers: kb_getkey returns the whole 16-bit key word, con_getch just the
// character. Text is turned into keys as it is pushed, so "\n" arrives as Enter and reads back as
// '\r'.
TEST_F(Headless, KeyScriptFeedsKeyWordsAndConsoleReads) {
    headless_push_keys({key::up, key::q});
    headless_push_text("Q\n");
    EXPECT_EQ(headless_keys_left(), 4u);
    EXPECT_EQ(kb_getkey(), key::up);
    EXPECT_EQ(kb_getkey(), key::q);
    EXPECT_EQ(con_kbhit(), 1);
    EXPECT_EQ(con_getch(), 'Q');
    EXPECT_EQ(con_getch(), '\r');
    EXPECT_EQ(con_kbhit(), 0);
    // A dry script gives Esc, or the key the test chose, and never waits.
    EXPECT_EQ(kb_getkey(), key::esc);
    EXPECT_EQ(con_getch(), 27);
    headless_set_exhausted_key(key::enter);
    EXPECT_EQ(kb_getkey(), key::enter);
}

// A key without a character takes two con_getch calls, 0 and then the scan code from the high byte
// of its word. The second half has to be held between calls, so a caller that stops after the 0
// gets the scan code as its next character.
TEST_F(Headless, ConsoleReadGivesExtendedKeyAsZeroThenScanCode) {
    headless_push_keys({key::del, key::f1, key::a});
    EXPECT_EQ(con_getch(), 0);
    EXPECT_EQ(con_kbhit(), 1);  // the scan code is still waiting
    EXPECT_EQ(con_getch(), 0x53);
    EXPECT_EQ(con_getch(), 0);
    EXPECT_EQ(con_getch(), 0x3B);
    EXPECT_EQ(con_getch(), 'a');
    EXPECT_EQ(con_kbhit(), 0);
}

TEST_F(Headless, TakingAnEscapeLeavesEveryOtherKeyWaiting) {
    headless_push_keys({key::a, key::enter, key::esc, key::b});
    EXPECT_EQ(con_take_escape(), 0);  // 'a' is next: nothing is taken
    EXPECT_EQ(headless_keys_left(), 4u);
    EXPECT_EQ(kb_getkey(), key::a);
    EXPECT_EQ(kb_getkey(), key::enter);
    EXPECT_EQ(con_take_escape(), 1);  // the Esc, and only it
    EXPECT_EQ(headless_keys_left(), 1u);
    EXPECT_EQ(kb_getkey(), key::b);
    EXPECT_EQ(con_take_escape(), 0);  // nothing waits: a dry script is no Esc here
    // The scan code of an extended key read half is no Esc either.
    headless_push_keys({key::del, key::esc});
    EXPECT_EQ(con_getch(), 0);
    EXPECT_EQ(con_take_escape(), 0);
    EXPECT_EQ(con_getch(), 0x53);
    EXPECT_EQ(con_take_escape(), 1);
}

TEST_F(Headless, PushTextMapsBytesToTheirKeys) {
    headless_push_text("aZ 1\t\b\x1b\r\x82");
    // A key word has the scan code in the high byte and the character in the low one: '1' is
    // 0x0231, scan code 2 and character 0x31. Byte 0x82 has no key of its own here, so its scan
    // code is 0.
    const uint16_t expected[] = {key::a, key::Z, key::space, 0x0231, key::tab, key::backspace, key::esc, key::enter, 0x0082};
    for (uint16_t k : expected) EXPECT_EQ(kb_getkey(), k);
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(Headless, ConsoleOutputAtCursorInAttribute) {
    v_init_video();
    v_setcurpos(78, 4);
    con_textattr(0x1E);
    con_puts("abc");  // wraps to the next row
    EXPECT_EQ(headless_screen_text()[4].substr(78), "ab");
    EXPECT_EQ(headless_screen_text()[5].substr(0, 2), "c ");
    EXPECT_EQ(headless_attr_line(4).substr(156), "1E1E");
    EXPECT_EQ(headless_attr_line(5).substr(0, 4), "1E07");
    int col, row;
    headless_cursor(&col, &row, nullptr);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 5);

    // Control characters move the cursor without writing.
    con_puts("\rX\nY\bZ");
    EXPECT_EQ(headless_screen_text()[5].substr(0, 2), "X ");  // X over the c
    EXPECT_EQ(headless_screen_text()[6].substr(0, 2), " Z");
}

TEST_F(Headless, ConsoleOutputScrollsAtTheBottom) {
    v_init_video();
    con_textattr(0x07);
    v_setcurpos(0, 0);
    con_puts("top");
    v_setcurpos(0, 24);
    con_textattr(0x4F);
    // The newline on row 24 has nowhere to go, so everything moves up one row and the text written
    // on row 24 is found on row 23.
    con_puts("last\n");
    const std::vector<std::string> text = headless_screen_text();
    EXPECT_EQ(text[0].substr(0, 3), "   ");  // the first row scrolled away
    EXPECT_EQ(text[23].substr(0, 4), "last");
    EXPECT_EQ(text[24], std::string(80, ' '));
    EXPECT_EQ(headless_attr_line(24).substr(0, 2), "4F");  // new row in the attribute
}

// Unlike con_puts, con_print treats "\n" as a full line end and also returns to column 0;
// otherwise the second message would start at column 36. The extra blank in each comparison shows
// that nothing is written after the text.
TEST_F(Headless, PrintGoesToTheStartOfTheNextRowAtLineEnds) {
    v_init_video();
    v_setcurpos(0, 0);
    con_print("Passed bad window handle to wn_openw\n");
    con_print("Press Ctrl-C to exit, Enter to continue?");
    const std::vector<std::string> text = headless_screen_text();
    EXPECT_EQ(text[0].substr(0, 37), "Passed bad window handle to wn_openw ");
    EXPECT_EQ(text[1].substr(0, 41), "Press Ctrl-C to exit, Enter to continue? ");
}

// A saved screen is 4000 bytes, 80 * 25 cells of two bytes, and the caller's buffer must hold all
// of it.
TEST_F(Headless, ClearSaveAndRestoreTheWholeScreen) {
    v_init_video();
    unsigned char *mem = v_video_memory();
    // Cut to a byte, i * 7 runs through all 256 values before repeating, so neighbouring bytes
    // differ and a shifted or partial copy shows up. At i = 37 the product 259 is stored as 3.
    for (int i = 0; i < 4000; ++i) mem[i] = static_cast<unsigned char>(i * 7);
    unsigned char saved[4000];
    con_savescreen(saved);
    EXPECT_EQ(std::memcmp(saved, mem, 4000), 0);

    con_textattr(0x17);
    v_setcurpos(30, 10);
    con_clrscr();
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(mem[2 * i], ' ');
        ASSERT_EQ(mem[2 * i + 1], 0x17);
    }
    int col, row;
    headless_cursor(&col, &row, nullptr);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);

    con_restorescreen(saved);
    for (int i = 0; i < 4000; ++i) ASSERT_EQ(mem[i], static_cast<unsigned char>(i * 7));
}

TEST_F(Headless, ReadLineEchoesUntilEnterAndLeavesTheRest) {
    v_init_video();
    v_setcurpos(0, 0);
    con_print("Prompt?");
    headless_push_text("ab");
    // Backspace removes the b, Left has no character and is ignored, and 0x1E63 adds its low byte,
    // 'c', which makes "ac". Enter ends the line and moves the cursor to the next row; 0x1F73
    // stays queued.
    headless_push_keys({key::backspace, key::left, 0x1E63, key::enter, 0x1F73});
    con_readline();
    EXPECT_EQ(headless_screen_text()[0].substr(0, 10), "Prompt?ac ");
    EXPECT_EQ(headless_keys_left(), 1u);  // the key after Enter is not read
    int col, row;
    headless_cursor(&col, &row, nullptr);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 1);
}

// The dry script supplies Esc, and the read has to end on it; waiting on for Enter would hang the
// test run.
TEST_F(Headless, ReadLineEndsWhenTheScriptRunsDry) {
    headless_push_text("x");
    con_readline();  // returns instead of waiting for an Enter that never comes
    EXPECT_EQ(headless_keys_left(), 0u);
}

// While the screen is too small keys are dropped; Esc, Q or q there asks to
// end the program, and from then on every read backs out (Esc).
TEST_F(Headless, TooSmallDropsKeysUntilEscOrQEndsTheProgram) {
    // The device is reopened for each key because a request to end sticks: without a fresh start,
    // the second round would get Esc from its first read.
    for (uint16_t end_key : {key::esc, key::Q, key::q}) {
        dev_open_headless();
        headless_push_keys({key::down});
        // Size changes sit in the queue in order with the keys, so down, pushed earlier, is still
        // delivered and only later keys are dropped.
        headless_push_too_small(true);
        headless_push_keys({key::enter, key::a, end_key, key::up, key::enter});
        EXPECT_EQ(kb_getkey(), key::down) << "a key typed before the screen shrank";
        EXPECT_FALSE(dev_end_asked());
        EXPECT_EQ(kb_getkey(), key::esc) << "Enter and a dropped, then the end asked";
        EXPECT_TRUE(dev_end_asked());
        EXPECT_EQ(headless_keys_left(), 2u) << "nothing after the end key is read";
        EXPECT_EQ(kb_getkey(), key::esc);
        EXPECT_EQ(con_kbhit(), 1) << "long runs stop at their next key test";
        EXPECT_EQ(con_getch(), 27);
        con_readline();  // returns at once instead of waiting for Enter
        EXPECT_EQ(headless_keys_left(), 2u);
    }
}

TEST_F(Headless, KeysTypedWhileTooSmallAreDroppedAndTheScreenFitsAgain) {
    headless_push_keys({key::up});
    headless_push_too_small(true);
    headless_push_keys({key::down, 0x1E61, key::enter});
    headless_push_too_small(false);
    headless_push_keys({key::pgdn});
    // The five are up, down, 0x1E61, Enter and PgDn. Dropped keys still count until a read passes
    // over them.
    EXPECT_EQ(headless_keys_left(), 5u) << "size changes are not keys";
    EXPECT_EQ(kb_getkey(), key::up);
    EXPECT_EQ(kb_getkey(), key::pgdn);
    EXPECT_FALSE(dev_end_asked());
    // The key test drops them too, and finds no key.
    headless_push_too_small(true);
    headless_push_keys({key::down, key::enter});
    EXPECT_EQ(con_kbhit(), 0);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_FALSE(dev_end_asked());
    // The screen is still too small here, so 0x1071, whose low byte is 'q', asks to end. con_kbhit
    // then reports a key so that a polling caller goes on to read the Esc.
    headless_push_keys({0x1071});
    EXPECT_EQ(con_kbhit(), 1);
    EXPECT_TRUE(dev_end_asked());
}

TEST_F(Headless, TooSmallWithTheScriptRunDryEndsInsteadOfWaiting) {
    // With Enter as the dry-script key, the Esc below can only come from the request to end.
    // Treating Enter as one more dropped key would loop forever.
    headless_set_exhausted_key(key::enter);
    headless_push_too_small(true);
    headless_push_keys({key::down});
    EXPECT_EQ(kb_getkey(), key::esc);
    EXPECT_TRUE(dev_end_asked());
    dev_open_headless();
    EXPECT_FALSE(dev_end_asked()) << "a fresh device starts over";
}

TEST_F(Headless, CtrlCInReadLineEndsTheProgram) {
    // The threadsafe style runs the death test in a newly started copy of the test program, so the
    // signal ends that process and not the test run. If con_readline returned, the exit with
    // status 0 would fail the expectation.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            headless_push_keys({key::a, key::ctrl_c, key::enter});
            con_readline();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(Headless, NoMouse) {
    EXPECT_EQ(ms_init(), 0);
    EXPECT_EQ(v_state.mouse_present, 0);
}

// A plain TEST without the fixture, since it has to control opening and closing itself and look at
// the state with no backend. There the key read gives Esc and the key test finds nothing.
TEST(DeviceBackend, HeadlessOpensAndCloses) {
    dev_open_headless();
    EXPECT_EQ(dev_current(), dev_backend::headless);
    dev_close();
    EXPECT_EQ(dev_current(), dev_backend::none);
    dev_close();  // a second close is harmless
    EXPECT_EQ(dev_current(), dev_backend::none);
    // Without a backend the key reads still never wait.
    EXPECT_EQ(kb_getkey(), key::esc);
    EXPECT_EQ(con_kbhit(), 0);
}

}  // namespace
