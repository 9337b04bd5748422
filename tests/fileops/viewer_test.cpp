// The viewer on the headless screen: its windows, the 300-line limit, how
// the keys move the view, and what it reads of a stream.
#include "tests/dialogs/dialog_fixture.h"

#include <cstdio>
#include <sys/stat.h>
#include <string>

#include "app/fileops/viewer.h"
#include "platform/temp_stream.h"
#include "window/device/headless.h"
#include "tests/support/case_name.h"
#include "window/device/key_words.h"

namespace {


// The stream is left positioned after its last line. No test rewinds it, so they rely on
// show_text_file reading from the start.
temp_stream numbered_lines(int n) {
    temp_stream s = open_temp_stream();
    for (int i = 1; i <= n; ++i) std::fprintf(s.get(), "line %d\n", i);
    return s;
}

class ViewerTest : public DialogTest {
protected:
    // Shows the stream with the keys and returns the viewer as it was deleted.
    window_snapshot view(std::FILE *stream, int16_t kind, std::vector<uint16_t> keys) {
        // Keys must be queued before the call, which returns only once the viewer has been left.
        // Unread keys are not checked here, since one test leaves a key behind on purpose.
        headless_push_keys(keys);
        show_text_file(stream, kind);
        EXPECT_EQ(open_windows(), 0);
        // Exactly one window may have been deleted, so a test that calls view() again has to clear
        // the seen list first.
        EXPECT_EQ(deleted_windows::seen.size(), 1u);
        // The expectation above does not stop the test, so an empty list gives a blank snapshot
        // instead of calling back() on it.
        return deleted_windows::seen.empty() ? window_snapshot{} : deleted_windows::seen.back();
    }
};

struct kind_case {
    int16_t kind;
    int x, y, height, width;
    const char *title;
};

class ViewerKinds : public ViewerTest, public ::testing::WithParamInterface<kind_case> {};

TEST_P(ViewerKinds, WindowOfTheKind) {
    const kind_case &k = GetParam();
    temp_stream s = numbered_lines(20);
    const window_snapshot w = view(s.get(), k.kind, {key::esc});
    EXPECT_EQ(w.x, k.x);
    EXPECT_EQ(w.y, k.y);
    EXPECT_EQ(w.height, k.height);
    EXPECT_EQ(w.width, k.width);
    EXPECT_EQ(w.border, wn_border_frame);
    EXPECT_EQ(w.tile_title, k.title);
    // Twenty lines give 21 rows, because the newline of the last line opens one more, empty row.
    EXPECT_EQ(w.vs_rows, 21);
    EXPECT_EQ(w.vs_cols, 80);
    EXPECT_EQ(w.text(1, 1, 7), "line 1 ");
    EXPECT_EQ(w.text(20, 1, 8), "line 20 ");
    EXPECT_EQ(w.attr(1, 1), 0x0C);
}

// A framed window is at most 78 columns wide inside: the library narrows 79.
INSTANTIATE_TEST_SUITE_P(Kinds, ViewerKinds,
                         ::testing::Values(kind_case{1, 1, 1, 10, 78, " List Archive Contents / ESC To Exit "},
                                           kind_case{2, 1, 13, 11, 78, " 300 Line Limit: Keys To View / ESC To Abort"},
                                           kind_case{3, 2, 8, 10, 76, " Search For New Files / ESC To Exit "}),
                         [](const auto &info) { return case_name(info.param.title); });

TEST_F(ViewerTest, KeepsTheLastThreeHundredLines) {
    temp_stream s = numbered_lines(350);
    const window_snapshot w = view(s.get(), viewer_search, {key::esc});
    EXPECT_EQ(w.vs_rows, 301);
    EXPECT_EQ(w.text(1, 1, 8), "line 51 ");
    EXPECT_EQ(w.text(300, 1, 9), "line 350 ");
    EXPECT_EQ(w.text(301), std::string(80, ' '));
}

TEST_F(ViewerTest, ExactlyThreeHundredLinesAllStay) {
    temp_stream s = numbered_lines(300);
    const window_snapshot w = view(s.get(), viewer_search, {key::esc});
    EXPECT_EQ(w.vs_rows, 301);
    EXPECT_EQ(w.text(1, 1, 7), "line 1 ");
    EXPECT_EQ(w.text(300, 1, 9), "line 300 ");
}

TEST_F(ViewerTest, LongLinesCountAsSeveralAndEmptyTextShowsOneRow) {
    temp_stream s = open_temp_stream();
    std::fputs((std::string(100, 'x') + "\nshort\n").c_str(), s.get());
    // At 80 columns the 100 characters take two rows (80 + 20), "short" takes one, and the empty
    // row after the last newline makes four.
    EXPECT_EQ(view(s.get(), viewer_search, {key::esc}).vs_rows, 4);
    deleted_windows::seen.clear();
    temp_stream empty = open_temp_stream();
    EXPECT_EQ(view(empty.get(), viewer_search, {key::esc}).vs_rows, 1);
}

struct browse_case {
    const char *name;
    std::vector<uint16_t> keys;  // Esc follows
    int view_row;
    int view_col;
};

class ViewerBrowse : public ViewerTest, public ::testing::WithParamInterface<browse_case> {};

// The parentheses matter: with braces, n and k would be taken as the elements instead of a count
// and a value.
std::vector<uint16_t> times(int n, uint16_t k) { return std::vector<uint16_t>(size_t(n), k); }
// The left side is taken by value, so appending Esc leaves the test parameter's own keys
// unchanged.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 350 lines in the search viewer: 301 rows, 11 shown, so the last full page
// starts on row 291.
TEST_P(ViewerBrowse, KeysMoveTheFirstRowShown) {
    temp_stream s = numbered_lines(350);
    const window_snapshot w = view(s.get(), viewer_search, GetParam().keys + std::vector<uint16_t>{key::esc});
    EXPECT_EQ(w.view_row, GetParam().view_row);
    EXPECT_EQ(w.view_col, GetParam().view_col);
}

// Page Down moves 10 rows, one less than the 11 shown, so it goes from 1 to 11. End puts the
// current row on 301 with the view at 301 - 11 + 1 = 291. Ten Ups bring that row to 291, still
// inside the view, and the eleventh pulls the view to 290. Two Page Ups go 301, 291, 281. The text
// is 80 columns wide in a window of 78, so the view column stops at 80 - 78 + 1 = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerBrowse,
    ::testing::Values(browse_case{"start", {}, 1, 1}, browse_case{"end", {key::end}, 291, 1},
                      browse_case{"page_down", {key::pgdn}, 11, 1},
                      browse_case{"page_down_stops_at_last_page", times(40, key::pgdn), 291, 1},
                      browse_case{"down", times(3, key::down), 4, 1},
                      browse_case{"up_at_top_stays", {key::up, key::pgup}, 1, 1},
                      browse_case{"home", {key::pgdn, key::pgdn, key::home}, 1, 1},
                      // After End the row is the last one: Up moves the view only
                      // once it has come back above the last full page.
                      browse_case{"end_then_up", {key::end, key::up}, 291, 1},
                      browse_case{"end_then_ten_up", std::vector<uint16_t>{key::end} + times(10, key::up), 291, 1},
                      browse_case{"end_then_eleven_up", std::vector<uint16_t>{key::end} + times(11, key::up), 290, 1},
                      browse_case{"end_then_two_page_up", {key::end, key::pgup, key::pgup}, 281, 1},
                      browse_case{"right", {key::right}, 1, 2},
                      browse_case{"right_is_kept_in_the_screen", times(5, key::right), 1, 3},
                      browse_case{"left_at_first_column", {key::left}, 1, 1},
                      browse_case{"other_keys_do_nothing", {key::del, key::enter, key::F}, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewerTest, QAndLowerQLeaveToo) {
    for (uint16_t leave : {key::Q, key::q}) {
        deleted_windows::seen.clear();
        temp_stream s = numbered_lines(20);
        // The Down after the leaving key must stay unread, which shows that the viewer stopped at
        // that key.
        view(s.get(), viewer_search, {key::down, leave, key::down});
        EXPECT_EQ(headless_keys_left(), 1u);
        // Reading the leftover key confirms which one it was and empties the queue for the next
        // round.
        uint16_t rest = kb_getkey();
        EXPECT_EQ(rest, key::down);
    }
}

TEST_F(ViewerTest, NullStreamShowsNothingAndReadsNoKey) {
    headless_push_key(key::down);
    // Called directly, because view() expects one deleted window and here there must be none. The
    // queued Down would be missing if the viewer had waited for a key.
    show_text_file(nullptr, viewer_archive);
    EXPECT_TRUE(deleted_windows::seen.empty());
    EXPECT_EQ(headless_keys_left(), 1u);
}

TEST_F(ViewerTest, TextIsShownAsItIsNeverAsAFormat) {
    temp_stream s = open_temp_stream();
    // Used as a printf format, %s and %n would each take an argument that was not passed. The text
    // has to arrive unchanged.
    std::fputs("100% %s %n done\n", s.get());
    const window_snapshot w = view(s.get(), viewer_archive, {key::esc});
    EXPECT_EQ(w.text(1, 1, 16), "100% %s %n done ");
}

TEST(TempStream, LeavesNoNameBehind) {
    temp_stream s = open_temp_stream();
    ASSERT_TRUE(s);
    struct stat st;
    // The file is examined through its descriptor, as there should be no path to it. A link count
    // of 0 means that no directory entry is left, and the data lasts until the stream is closed.
    ASSERT_EQ(fstat(fileno(s.get()), &st), 0);
    EXPECT_EQ(st.st_nlink, 0u) << "the file still has a name in a directory";
    // The mask 077 covers the group and other permission bits, so only the owner may have access.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
