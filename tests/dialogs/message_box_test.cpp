// Message boxes and the one-line notice.
#include "dialog_fixture.h"

#include "app/dialogs/message_box.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

using MessageBoxTest = DialogTest;

// Three line ends put the text on row 4, and 28 blanks start it at column 29. The expected
// positions in the tests below depend on both numbers.
constexpr const char *no_files = "\n\n\n                            No Files In Directory ";

TEST_F(MessageBoxTest, BoxOverTheLowerHalfUntilAKey) {
    const std::string before = screen_copy();
    headless_push_keys({key::f1, key::enter});
    // The call returns with its window already deleted, so the checks below use the snapshot
    // instead of the live window.
    message_box(any_key_title, no_files);
    EXPECT_EQ(headless_keys_left(), 1u) << "any key, one key";
    EXPECT_EQ(screen_copy(), before) << "the box is deleted";
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    const window_snapshot &b = deleted_windows::seen[0];
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.y, 13);
    EXPECT_EQ(b.width, 78) << "narrowed from 80";
    EXPECT_EQ(b.height, 11);
    EXPECT_EQ(b.vs_rows, 11);
    EXPECT_EQ(b.vs_cols, 80);
    EXPECT_EQ(b.border, wn_border_frame);
    EXPECT_EQ(b.tile_title, " Any Key To Continue ");
    // 28 blanks and the 22 characters of the notice, its closing blank included, fill columns 1 to
    // 50.
    EXPECT_EQ(b.text(4, 1, 50), std::string(28, ' ') + "No Files In Directory ");
    EXPECT_EQ(b.attr(29, 4), 0x03);
    EXPECT_EQ(b.text(1), std::string(80, ' '));
}

TEST_F(MessageBoxTest, OpenBoxStaysOnTheScreenForItsCaller) {
    headless_push_key(key::esc);
    // The key is read before the function returns, yet the window stays open and active. Closing
    // it is left to the caller, who gets the handle for that.
    const int16_t w = open_message_box(any_key_title, no_files);
    ASSERT_NE(wn_window(w), nullptr);
    EXPECT_EQ(wn_active, uint16_t(w));
    EXPECT_EQ(headless_keys_left(), 0u);
    // Interior from (2, 14): the fourth line is screen row 17.
    EXPECT_EQ(chars(17, 30, 50), "No Files In Directory");
    // Column 29 of the text lies on screen column 30, because the interior begins at column 2.
    EXPECT_EQ(attr_at(30, 17), 0x03);
    // Eleven interior rows from row 14 end at row 24, so the bottom border is row 25.
    EXPECT_NE(chars(25, 1, 80).find("Any Key To Continue"), std::string::npos) << "title on the bottom border";
}

TEST_F(MessageBoxTest, NoticeReadsOneConsoleCharacterAndGoes) {
    const std::string before = screen_copy();
    // A key without a character is two console reads; both belong to the notice.
    headless_push_keys({key::left, key::x});
    message_line("               File Already Exists In That Directory  : Skipped ");
    EXPECT_EQ(screen_copy(), before);
    // Had the notice read just the first half of the cursor key, this read would return the second
    // half instead of the x.
    EXPECT_EQ(con_getch(), 'x') << "no half of the cursor key is left behind";
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    const window_snapshot &n = deleted_windows::seen[0];
    EXPECT_EQ(n.x, 2);
    EXPECT_EQ(n.y, 15);
    EXPECT_EQ(n.width, 76);
    EXPECT_EQ(n.height, 1);
    EXPECT_EQ(n.vs_rows, 1);
    EXPECT_EQ(n.vs_cols, 80);
    EXPECT_EQ(n.tile_title, " ANY KEY TO CONTINUE ");
    // Fifteen leading blanks start the words at column 16, and their 49 characters end at column
    // 64.
    EXPECT_EQ(n.text(1, 16, 64), "File Already Exists In That Directory  : Skipped ");
    EXPECT_EQ(n.attr(16, 1), 0x0F);
}

}  // namespace
