// Creating windows: arguments brought into range, fitting, the window table,
// and exhausted memory.
#include "heap_fixture.h"
#include "screen_fixture.h"
#include "window/device/headless.h"
#include "tests/support/case_name.h"

namespace {

// Checks how a window is made: arguments are brought into range and fitted to the virtual screen
// and the 80 by 25 screen, a handle is taken from the window table, and memory is allocated for
// the records and cells. One table drives the fitting cases, and a second way of passing options
// is compared with the first. The failure tests make the heap refuse a chosen request, and queue
// beforehand the keys that the library waits for. A failed creation must give back its blocks and
// its slot.
struct create_case {
    const char *what;
    int16_t args[10];  // vs rows, vs cols, x, y, view col, view row, height, width, reserved, border
    // Expected after the fitting, in another order than the arguments: width before height here,
    // height before width there.
    int x, y, width, height, view_col, view_row, vs_rows, vs_cols;
    friend void PrintTo(const create_case &c, std::ostream *os) { *os << c.what; }
};

// A frame adds two cells each way, so sizes are capped at 78 by 23. A view start is brought back
// until the view ends with the virtual screen: 80 - 20 + 1 = 61. A corner moves likewise: with
// width 20, x becomes 80 - 21 = 59. As unsigned 16-bit, -5 is 65531 and so goes to the far edge. A
// borderless window shows its size plus two, so 10 columns fit width 8, and the last view row is
// 30 - 12 + 1 = 19.
const create_case create_cases[] = {
    {"background window: width capped at 78", {25, 80, 1, 7, 1, 1, 15, 80, 0, 0}, 1, 7, 78, 15, 1, 1, 25, 80},
    {"prompt window", {1, 80, 2, 2, 1, 1, 1, 76, 0, 5}, 2, 2, 76, 1, 1, 1, 1, 80},
    {"about window: height capped at 23", {24, 59, 30, 1, 1, 1, 24, 49, 0, 5}, 30, 1, 49, 23, 1, 1, 24, 59},
    {"height shrinks to a 4-row virtual screen", {4, 80, 1, 1, 1, 1, 10, 30, 0, 5}, 1, 1, 30, 4, 1, 1, 4, 80},
    {"width shrinks to a narrow virtual screen", {10, 12, 1, 1, 1, 1, 5, 30, 0, 5}, 1, 1, 12, 5, 1, 1, 10, 12},
    {"view column brought back to 61", {5, 80, 1, 1, 70, 1, 5, 20, 0, 5}, 1, 1, 20, 5, 61, 1, 5, 80},
    {"view row brought back to 31", {40, 80, 1, 1, 1, 35, 10, 20, 0, 5}, 1, 1, 20, 10, 1, 31, 40, 80},
    {"zeros become ones", {0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 1, 1, 1, 1, 1, 1, 1, 1},
    {"corner pulled in so the frame stays on the screen", {10, 20, 70, 20, 1, 1, 10, 20, 0, 5}, 59, 14, 20, 10, 1, 1, 10, 20},
    {"negative corner taken as a large unsigned number", {5, 10, -5, -5, 1, 1, 5, 10, 0, 5}, 69, 19, 10, 5, 1, 1, 5, 10},
    {"borderless window shows two more rows and columns", {3, 10, 1, 1, 1, 1, 5, 20, 0, 0}, 1, 1, 8, 1, 1, 1, 3, 10},
    {"borderless view against its shown size", {30, 80, 1, 1, 1, 30, 10, 78, 0, 0}, 1, 1, 78, 10, 1, 19, 30, 80},
};

class CreateTest : public WindowTest, public ::testing::WithParamInterface<create_case> {};

TEST_P(CreateTest, BringsArgumentsIntoRangeAndFits) {
    const create_case &c = GetParam();
    const int16_t *a = c.args;
    const int16_t w = wn_createw(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], nullptr, nullptr);
    // Error codes are negative and wn_window gives a null pointer for a free slot, so the test
    // stops here before reading a record.
    ASSERT_GE(w, 0);
    const wn_window_record &win = *wn_window(w);
    const wn_tile_record &tile = *wn_tile(w, 0);
    EXPECT_EQ(win.x, c.x);
    EXPECT_EQ(win.y, c.y);
    EXPECT_EQ(win.width, c.width);
    EXPECT_EQ(win.height, c.height);
    EXPECT_EQ(tile.height, c.height);
    EXPECT_EQ(tile.view_col, c.view_col);
    EXPECT_EQ(tile.view_row, c.view_row);
    EXPECT_EQ(tile.vs_rows, c.vs_rows);
    EXPECT_EQ(tile.vs_cols, c.vs_cols);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateTest, ::testing::ValuesIn(create_cases),
                         [](const auto &info) { return case_name(info.param.what); });

// The named form makes the window the positional form makes from the same
// values, field by field; left out, a field is the positional form's 1, a
// frame and no titles.
TEST_F(WindowTest, NamedOptionsMakeTheWindowOfThePositionalForm) {
    static const char title[] = "Top", hint[] = "Bottom";
    // C++ wants designated fields in the order of their declaration, so these lists must follow
    // wn_window_options.
    const wn_window_options cases[] = {
        {},
        {.vs_rows = 40, .vs_cols = 90, .x = 3, .y = 4, .view_col = 7, .view_row = 9, .height = 10, .width = 30,
         .border = wn_border_none, .title = title, .tile_title = hint},
        {.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 80, .tile_title = hint},
    };
    for (const wn_window_options &o : cases) {
        const int16_t named = wn_createw(o);
        const int16_t positional = wn_createw(o.vs_rows, o.vs_cols, o.x, o.y, o.view_col, o.view_row, o.height,
                                              o.width, 0, o.border, o.title, o.tile_title);
        ASSERT_GE(named, 0);
        ASSERT_GE(positional, 0);
        const wn_window_record &a = *wn_window(named), &b = *wn_window(positional);
        const wn_tile_record &ta = *wn_tile(named, 0), &tb = *wn_tile(positional, 0);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.border, b.border);
        // Compares addresses, not text: both forms are given the same pointers and store them.
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(ta.title, tb.title);
        EXPECT_EQ(ta.vs_rows, tb.vs_rows);
        EXPECT_EQ(ta.vs_cols, tb.vs_cols);
        EXPECT_EQ(ta.view_col, tb.view_col);
        EXPECT_EQ(ta.view_row, tb.view_row);
        wn_delw(named);
        wn_delw(positional);
    }
    // In the loop both forms read the defaults from the same object, so a wrong default would go
    // unnoticed; here they are checked against fixed values.
    const int16_t w = wn_createw(wn_window_options{});
    const wn_window_record &win = *wn_window(w);
    EXPECT_EQ(win.border, wn_border_frame);
    EXPECT_EQ(win.title, nullptr);
    EXPECT_EQ(wn_tile(w, 0)->title, nullptr);
    EXPECT_EQ(wn_tile(w, 0)->vs_rows, 1);
    EXPECT_EQ(wn_tile(w, 0)->vs_cols, 1);
}

TEST_F(WindowTest, NewWindowIsClosedBlankAndTakesTheSettings) {
    // Set before the window is made, because creation copies the settings into the records.
    wn_border_attr_inactive = 0x31;
    wn_tile_title_attr = 0x2C;
    wn_default_scroll = 2;
    static const char title[] = "T", hint[] = "H";
    sentinel_everywhere();
    const int16_t w = wn_createw(3, 4, 1, 1, 1, 1, 3, 4, 0, 5, title, hint);
    ASSERT_EQ(w, 0);
    EXPECT_EQ(rewritten_outside({1, 1, 0, 0}), 0) << "a new window is not shown";

    const wn_window_record &win = *wn_window(w);
    const wn_tile_record &tile = *wn_tile(w, 0);
    EXPECT_EQ(win.closed, 1);
    EXPECT_EQ(win.prev, wn_no_window);
    EXPECT_EQ(win.next, wn_no_window);
    EXPECT_EQ(win.border_attr, 0x31);
    EXPECT_EQ(win.border_set, wn_border_sets[0]);
    EXPECT_EQ(win.title, title) << "strings are not copied";
    EXPECT_EQ(tile.title, hint);
    EXPECT_EQ(tile.scroll_arrows, 2);
    EXPECT_EQ(tile.scroll_tracks, 2);
    EXPECT_EQ(tile.title_attr, 0x2C);
    EXPECT_EQ(tile.next, wn_no_tile);
    EXPECT_EQ(tile.prev, wn_no_tile);
    EXPECT_EQ(tile.cursor_col, 1);
    EXPECT_EQ(tile.cursor_row, 1);
    EXPECT_EQ(tile.vthumb, 0.0);
    EXPECT_EQ(tile.hthumb, 0.0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(tile.cells[2 * i], 0) << "cell " << i;
        EXPECT_EQ(tile.cells[2 * i + 1], 0x0F) << "cell " << i;
    }
    for (int t = 1; t < wn_max_tiles; ++t) EXPECT_EQ(win.tiles[t], nullptr);
    EXPECT_EQ(wn_active, wn_no_window);
}

TEST_F(WindowTest, HandlesTakeTheLowestFreeSlotUpTo256Windows) {
    for (int i = 0; i < wn_max_windows; ++i) ASSERT_EQ(wn_createw(1, 1, 1, 1, 1, 1, 1, 1, 0, 5, nullptr, nullptr), i);

    headless_push_key(key::enter);
    EXPECT_EQ(wn_createw(1, 1, 1, 1, 1, 1, 1, 1, 0, 5, nullptr, nullptr), wn_err_too_many_windows);
    const auto text = headless_screen_text();
    EXPECT_EQ(text[0].substr(0, 58), "Exceeded maximum number of allowable windows in wn_createw");
    EXPECT_EQ(text[1].substr(0, 40), "Press Ctrl-C to exit, Enter to continue?");
    EXPECT_EQ(headless_keys_left(), 0u) << "the report reads its line";

    // Frees two slots inside a full table, which the next two windows must fill from the lower one
    // up.
    ASSERT_EQ(wn_delw(17), 0);
    ASSERT_EQ(wn_delw(200), 0);
    EXPECT_EQ(wn_window(17), nullptr);
    EXPECT_EQ(wn_createw(1, 1, 1, 1, 1, 1, 1, 1, 0, 5, nullptr, nullptr), 17);
    EXPECT_EQ(wn_createw(1, 1, 1, 1, 1, 1, 1, 1, 0, 5, nullptr, nullptr), 200);
}

TEST_F(WindowTest, LargestVirtualScreenIs32767Cells) {
    const int16_t w = wn_createw(32767, 1, 1, 1, 1, 1, 5, 1, 0, 5, nullptr, nullptr);
    ASSERT_GE(w, 0);
    EXPECT_EQ(wn_tile(w, 0)->vs_rows, 32767);
    // The cells take 2 * 32767 = 65534 bytes; index 65532 is the character of the last one.
    wn_tile(w, 0)->cells[2 * 32766] = 'Z';  // the last cell is there

    headless_push_key(key::enter);
    // 200 * 200 = 40000 cells is over the limit, and is refused with the code for exhausted
    // memory.
    EXPECT_EQ(wn_createw(200, 200, 1, 1, 1, 1, 5, 5, 0, 5, nullptr, nullptr), wn_err_no_memory);
    EXPECT_EQ(headless_screen_text()[0].substr(0, 27), "Out of memory in wn_createw");
    EXPECT_EQ(wn_window(1), nullptr) << "the slot is free again";
}

class HeapTest : public WindowTest {
protected:
    // Restores malloc and free before the base class cleans up, also after a failed test, so that
    // no refusal carries over. Blocks from counting_heap come from malloc, so std::free can still
    // take them.
    void TearDown() override {
        counting_heap::uninstall();
        WindowTest::TearDown();
    }
};

TEST_F(HeapTest, CreateOutOfMemoryFreesWhatItHadAndReports) {
    // Requests: 1 window record, 2 tile record, 3 virtual screen.
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE("failing request " + std::to_string(failing));
        // install() starts the count at 0 again, so the number means a request of this wn_createw.
        counting_heap::install(failing);
        // The failing wn_malloc takes its key before the report reads a line, so the keys are
        // queued in this order.
        headless_push_key('x');      // the key wn_malloc waits for
        headless_push_key(key::enter);   // the line the report reads
        EXPECT_EQ(wn_createw(5, 10, 1, 1, 1, 1, 5, 10, 0, 5, nullptr, nullptr), wn_err_no_memory);
        EXPECT_EQ(headless_screen_text()[0].substr(0, 27), "Out of memory in wn_createw");
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_TRUE(counting_heap::live.empty()) << "blocks left behind";
        EXPECT_EQ(wn_window(0), nullptr);
    }
    counting_heap::install();
    // Handle 0 again: the three failed tries used up no slot.
    EXPECT_EQ(wn_createw(5, 10, 1, 1, 1, 1, 5, 10, 0, 5, nullptr, nullptr), 0);
    EXPECT_EQ(counting_heap::live.size(), 3u);
    EXPECT_EQ(wn_delw(0), 0);
    EXPECT_TRUE(counting_heap::live.empty()) << "wn_delw frees virtual screen, tile and window";
}

TEST_F(HeapTest, InitOutOfMemoryReturnsMinus8WithoutReport) {
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE("failing request " + std::to_string(failing));
        // Blanks the first row, or the message of the round before would satisfy the checks below.
        for (int col = 1; col <= v_max_cols; ++col) screen_cell(col, 1)[0] = ' ';
        counting_heap::install(failing);
        // One key only: without a report no line is read after it.
        headless_push_key('x');
        EXPECT_EQ(wn_init(), wn_err_no_memory);
        EXPECT_EQ(headless_keys_left(), 0u) << "waited for one key";
        const std::string top = headless_screen_text()[0];
        EXPECT_EQ(top.substr(0, 13), "Out of memory");
        EXPECT_EQ(top.find("Out of memory in"), std::string::npos) << "nothing reported through wn_error";
    }
    counting_heap::install();
    EXPECT_EQ(wn_init(), 0);
}

TEST_F(WindowTest, FreeingNullComplainsAndWaitsForAKey) {
    headless_push_key('x');
    // The complaint is only shown, not returned: the result is 0.
    EXPECT_EQ(wn_free(nullptr), 0);
    EXPECT_EQ(headless_screen_text()[0].substr(0, 32), "Attempted to free a null pointer");
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(WindowTest, InitKeepsTheScreenAsTheDesktop) {
    const int16_t w = framed(10, 5, 20, 5);
    wn_openw(w);
    // Deletes the window while it is open, so the desktop must come back under it, characters and
    // attributes alike.
    wn_delw(w);
    for (int row = 1; row <= v_max_rows; ++row) {
        ASSERT_EQ(chars(row, 1, 80), repeat(80, desk_ch)) << "row " << row;
        for (int col = 1; col <= v_max_cols; ++col) ASSERT_EQ(attr_at(col, row), desk_attr);
    }
}

}  // namespace
