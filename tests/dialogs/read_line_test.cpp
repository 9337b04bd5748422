// Line input: what it returns and stores, and the field it draws on the
// screen at the hardware cursor, outside the prompt window's virtual screen.
#include "dialog_fixture.h"

#include "app/dialogs/read_line.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// Drives read_line() with scripted keys and checks its result, the destination buffer and the
// cells it leaves on the screen. Each test opens a prompt window first, because the field is
// placed relative to it, and queues its keys before the call, because read_line() takes them from
// the headless device's queue. The case table covers typing, erasing, limits and initial text. The
// tests after it check the virtual screen, the row the field stands on and the cursor.
class ReadLineTest : public DialogTest {
protected:
    // A prompt as the program builds it: border corner at column 2, with
    // lines printed first when given.
    int16_t prompt(int rows = 1, const char *lines = nullptr) {
        const int16_t w = wn_createw(int16_t(rows), 80, 2, 2, 1, 1, int16_t(rows), 76, 0, wn_border_frame,
                                     nullptr, " Key SL Value / ESC To Abort ");
        wn_openw(w);
        if (lines) vs_printstr(w, 0, 15, 0, lines);
        return w;
    }
};

// One run of read_line(). stored and shown are separate because they can differ: Enter on an empty
// field with all = 1 stores "*.*" while the field stays blank, and a cancelled read leaves typed
// text on the screen but not in the destination.
struct line_case {
    const char *name;
    int16_t max;
    int16_t all;
    std::vector<uint16_t> keys;
    int16_t result;
    const char *stored;  // what the destination holds afterwards
    const char *shown;   // the field's characters on the screen
    const char *initial = "";  // the text the field opens with
};
// GoogleTest finds this by the argument's type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const line_case &c, std::ostream *os) { *os << c.name; }

std::vector<uint16_t> text(const std::string &s) {
    std::vector<uint16_t> keys;
    // The loop variable is unsigned so that characters such as \x82 don't turn negative where char
    // is signed. Only '\n' is mapped here; '\b' and '\x1b' go through key_word_for_char() like
    // letters.
    for (unsigned char c : s) keys.push_back(c == '\n' ? key::enter : key_word_for_char(c));
    return keys;
}
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ReadLineCases : public ReadLineTest, public ::testing::WithParamInterface<line_case> {};

TEST_P(ReadLineCases, ResultStoredTextAndField) {
    const line_case &c = GetParam();
    prompt();
    char dest[81];
    // A known text in the buffer lets the cancelled cases prove that read_line() left the
    // destination alone.
    std::strcpy(dest, "before");
    headless_push_keys(c.keys);
    EXPECT_EQ(read_line(dest, c.max, c.all, c.initial), c.result);
    EXPECT_STREQ(dest, c.stored);
    // The read must have taken the whole script, up to and including its closing Enter or Esc.
    EXPECT_EQ(headless_keys_left(), 0u);
    // The field: max blanks from screen column 3 of row 3, typed text over them.
    std::string want = c.shown;
    // Padding to the full width also checks that erased characters are blanked: "ab\b" with max 12
    // must show "a" and eleven blanks.
    want.resize(size_t(c.max), ' ');
    // chars() takes the row first and an inclusive last column, so max 12 reads columns 3 to 14;
    // attr_at() takes the column first.
    EXPECT_EQ(chars(3, 3, 2 + c.max), want);
    for (int col = 3; col < 3 + c.max; ++col) EXPECT_EQ(attr_at(col, 3), read_line_attr) << col;
    EXPECT_EQ(attr_at(3 + c.max, 3), 0x0F) << "nothing beyond the field";
}

// In erasing_at_the_limit the 4 is dropped because three characters are in, the backspace removes
// the 3, and the 5 takes its place: "125". An initial text obeys the same limit: "ABCDEFG" with
// max 5 opens as "ABCDE", and the typed Z is dropped.
const std::vector<line_case> line_cases = {
    {"enter_alone_means_all", 12, 1, text("\n"), read_line_entered, "*.*", ""},
    {"enter_alone_cancels", 60, 0, text("\n"), read_line_cancelled, "before", ""},
    {"two_typed_one_erased", 12, 0, text("ab\b\n"), read_line_entered, "a", "a"},
    {"one_typed_one_erased_is_empty", 12, 0, text("a\b\n"), read_line_cancelled, "before", ""},
    {"one_typed_one_erased_means_all", 12, 1, text("a\b\n"), read_line_entered, "*.*", ""},
    {"backspace_first_changes_nothing", 12, 0, text("\b\b\bxy\n"), read_line_entered, "xy", "xy"},
    {"thirteenth_is_dropped", 12, 0, text("ABCDEFGHIJKLMNOP\n"), read_line_entered, "ABCDEFGHIJKL",
     "ABCDEFGHIJKL"},
    {"erasing_at_the_limit", 3, 0, text("1234\b5\n"), read_line_entered, "125", "125"},
    {"esc_after_typing_cancels", 60, 1, text("some text\x1b"), read_line_cancelled, "before", "some text"},
    {"kept_exactly_as_typed", 60, 0, text(" Ab c \n"), read_line_entered, " Ab c ", " Ab c "},
    {"keys_without_a_character_are_ignored", 12, 0,
     text("a") + std::vector<uint16_t>{key::left, key::f1, key::del, key::alt(key::d)} + text("b\n"),
     read_line_entered, "ab", "ab"},
    {"control_characters_are_ignored", 12, 0,
     text("a") + std::vector<uint16_t>{key::tab, key::ctrl(key::a), key::ctrl_enter, 0x0300} + text("b\n"),
     read_line_entered, "ab", "ab"},
    {"ctrl_c_and_ctrl_backslash_are_ignored", 12, 0,
     text("a") + std::vector<uint16_t>{key::ctrl_c, key::ctrl_backslash} + text("b\n"), read_line_entered, "ab",
     "ab"},
    {"pc_characters_are_taken", 12, 0, text("\x82t\x82\n"), read_line_entered, "\x82t\x82",
     "\x82t\x82"},
    // Opening with a text already typed in.
    {"initial_accepted_with_enter", 58, 0, text("\n"), read_line_entered, "Ready text", "Ready text", "Ready text"},
    {"initial_edited", 58, 0, text("\b\bXY\n"), read_line_entered, "ReadXY", "ReadXY", "Ready1"},
    {"initial_then_esc_cancels", 58, 0, text("more\x1b"), read_line_cancelled, "before", "Readymore", "Ready"},
    {"initial_cut_at_the_limit", 5, 0, text("Z\n"), read_line_entered, "ABCDE", "ABCDE", "ABCDEFG"},
    {"initial_erased_is_empty", 12, 0, text("\b\b\n"), read_line_cancelled, "before", "", "ab"},
    {"initial_erased_means_all", 12, 1, text("\b\b\n"), read_line_entered, "*.*", "", "ab"},
    {"initial_control_characters_dropped", 12, 0, text("\n"), read_line_entered, "ab\x82", "ab\x82",
     "a\tb\x1b\x82"},
};
// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, ReadLineCases, ::testing::ValuesIn(line_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReadLineTest, FieldIsNotPartOfTheVirtualScreenAndGoesWithTheWindow) {
    const std::string desktop = screen_copy();
    const int16_t w = prompt();
    // Copied by value, since comparing the live cells with themselves later would prove nothing.
    // The 160 values are two for each of the 80 columns prompt() asks for.
    const std::vector<unsigned char> cells_before(wn_tile(w, 0)->cells, wn_tile(w, 0)->cells + 160);
    char dest[13];
    headless_push_keys(text("HELLO\n"));
    ASSERT_EQ(read_line(dest, 12, 0), read_line_entered);
    EXPECT_EQ(chars(3, 3, 7), "HELLO");
    const std::vector<unsigned char> cells_after(wn_tile(w, 0)->cells, wn_tile(w, 0)->cells + 160);
    EXPECT_EQ(cells_after, cells_before) << "the field is drawn outside the virtual screen";
    wn_delw(w);
    EXPECT_EQ(screen_copy(), desktop) << "deleting the prompt removes the field";
}

TEST_F(ReadLineTest, FieldStandsOnTheLineBelowPrintedLines) {
    // The two line ends put the next output position on the window's third row, which is screen
    // row 5.
    prompt(3, "First line\nSecond line\n");
    char dest[9];
    headless_push_keys(text("12/31/99\n"));
    ASSERT_EQ(read_line(dest, 8, 1), read_line_entered);
    EXPECT_STREQ(dest, "12/31/99");
    EXPECT_EQ(chars(5, 3, 10), "12/31/99") << "window rows 3 to 5: the third line";
    EXPECT_EQ(attr_at(3, 5), read_line_attr);
    EXPECT_EQ(chars(3, 3, 12), "First line");
}

TEST_F(ReadLineTest, CursorOnTheFieldWhileReadingAndHiddenAfter) {
    prompt();
    char dest[13];
    int col = 0, row = 0;
    // Starts as true so that the check for false can pass only if headless_cursor() fills it in.
    bool visible = true;
    // Backspace first, then the script runs dry (Esc): the cursor is still on
    // the field's first column.
    headless_push_keys(text("\b"));
    EXPECT_EQ(read_line(dest, 12, 0), read_line_cancelled);
    headless_cursor(&col, &row, &visible);
    // headless_cursor() counts from 0, so 2 is the column that chars() and attr_at() call 3.
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(visible);
    EXPECT_EQ(v_state.cursor_enabled, 0);
    headless_push_keys(text("abc\b"));
    read_line(dest, 12, 0);
    headless_cursor(&col, &row, &visible);
    // Three typed and one erased leave two characters: first column 2 plus 2.
    EXPECT_EQ(col, 4) << "after two characters";
}

}  // namespace
