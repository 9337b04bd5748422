// The pick list: its key table, wrap and paging, the view, tagging, hot keys.
#include "dialog_fixture.h"

#include <algorithm>

#include "app/dialogs/pick_list.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// What a hot key saw when it ran: the marker's row and colour in the list
// window, the view, the arguments.
struct probe {
    // Stays 0 when no marker is found. With several markers it holds the lowest row, so check
    // markers as well.
    int marker_row = 0;
    uint8_t marker_attr = 0;
    int markers = 0;
    int view_row = 0, view_col = 0;
    int cursor_row = 0;  // the list keeps its text cursor on the current row
    const directory_record *areas = nullptr;
    int16_t area_count = 0;
};

// Names of the fakes in the order they ran. SetUp empties this and probes, since both outlive a
// single test.
std::vector<std::string> calls;
std::vector<probe> probes;
// The window that look() reads. list() sets it, so a test that creates its window otherwise must
// not rely on look().
int16_t probed_window = -1;
int16_t view_item = 0;
uint8_t cursor_during_shell = 0;

// Reads the virtual screen, not the physical one, so rows scrolled out of view are searched too. A
// cell is two bytes, character then attribute: in an 80-column list, row 3 starts at byte 2 * 80 *
// 2 = 320. The marker is looked for in column 1 alone. The probed window must still exist.
probe look() {
    probe p;
    const wn_tile_record *t = wn_tile(probed_window, 0);
    for (int r = 1; r <= t->vs_rows; ++r) {
        const unsigned char *cell = t->cells + size_t((r - 1) * t->vs_cols) * 2;
        if (cell[0] == pick_marker) {
            ++p.markers;
            p.marker_row = r;
            p.marker_attr = cell[1];
        }
    }
    p.view_row = t->view_row;
    p.view_col = t->view_col;
    p.cursor_row = t->cursor_row;
    return p;
}

void fake_shell() {
    calls.push_back("shell");
    // Taken while the shell runs, because the list switches the cursor off again before the test
    // could look.
    cursor_during_shell = v_state.cursor_enabled;
}
void fake_scan(const directory_record *areas, int16_t count) {
    calls.push_back("scan");
    // The list redraws after the hot key returns, so its state has to be recorded here, inside the
    // call.
    probe p = look();
    p.areas = areas;
    p.area_count = count;
    probes.push_back(p);
}
void fake_search(const directory_record *, int16_t) { calls.push_back("search"); }
void fake_find(const directory_record *, int16_t) { calls.push_back("find"); }
void fake_view(int16_t item) {
    calls.push_back("view");
    view_item = item;
}

class PickListTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The order is that of the table's entries: shell, scan, search, find, view.
        hotkeys = {fake_shell, fake_scan, fake_search, fake_find, fake_view};
        calls.clear();
        probes.clear();
        clear_tags();
    }
    void TearDown() override {
        // The table is global, so the fakes are taken out before the next fixture starts.
        hotkeys = {};
        DialogTest::TearDown();
    }
    // A list of n items " Item nn" in a framed window of the given interior
    // height and width at (1, 13); the virtual screen has rows rows.
    int16_t list(int n, int rows = 0, int height = 11, int cols = 80, int width = 80) {
        // Each item needs a row of its own, so a smaller row count, the default 0 included, is
        // raised to n.
        if (rows < n) rows = n;
        const int16_t w = wn_createw(int16_t(rows), int16_t(cols), 1, 13, 1, 1, int16_t(height),
                                     int16_t(width), 0, wn_border_frame, nullptr, nullptr);
        wn_openw(w);
        // The last item gets no line end, so printing does not move on past the final row.
        for (int i = 1; i <= n; ++i) vs_printf(w, 0, 15, 0, i < n ? " Item %02d\n" : " Item %02d", i);
        probed_window = w;
        return w;
    }
    // pick_list with the flags of the common lists; keys pushed first.
    int16_t run(int16_t w, int16_t n, const std::vector<uint16_t> &keys, int16_t wrap = 0,
                int16_t start = 0, int16_t tagging = 0, int16_t clear = 1, int16_t view = 0,
                int16_t search = 0, int16_t del = 0) {
        headless_push_keys(keys);
        // The order of arguments differs from that of run: here tagging and start come before
        // wrap. The area table is null with count 0.
        const int16_t r = pick_list(w, n, tagging, start, wrap, clear, view, nullptr, 0, search, del);
        // The last key pushed must be one that ends the list. If an earlier key ends it, the rest
        // stay queued and would reach the next call.
        EXPECT_EQ(headless_keys_left(), 0u) << "the list ended before its keys were used";
        return r;
    }
    // Returns a copy, so a later run cannot change what a test has already fetched.
    static std::vector<int16_t> tags() { return {tagged_items().begin(), tagged_items().end()}; }
    // Items whose row shows the tag mark in virtual-screen column 2.
    static std::vector<int16_t> starred(int16_t w, int n) {
        std::vector<int16_t> v;
        const wn_tile_record *t = wn_tile(w, 0);
        // Row r stands for item r when the whole list is printed. Column 2 of row 2 in an
        // 80-column list is cell 81, byte 162. The result is in row order, unlike tags(), which
        // keeps the order of tagging.
        for (int r = 1; r <= n; ++r)
            if (t->cells[size_t(((r - 1) * t->vs_cols + 1) * 2)] == '*') v.push_back(int16_t(r));
        return v;
    }
};

struct nav_case {
    const char *name;
    int16_t n;
    int16_t wrap;
    // 1-based, while chosen is 0-based: starting on 3 and pressing Enter gives 2.
    int16_t start;
    std::vector<uint16_t> keys;  // Enter follows
    int16_t chosen;              // 0-based
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const nav_case &c, std::ostream *os) { *os << c.name; }

class PickListNavigation : public PickListTest, public ::testing::WithParamInterface<nav_case> {};

TEST_P(PickListNavigation, EnterReturnsTheItemReached) {
    const nav_case &c = GetParam();
    const int16_t w = list(c.n);
    std::vector<uint16_t> keys = c.keys;
    // Enter turns the position reached into the return value, which is how movement is observed
    // here.
    keys.push_back(key::enter);
    EXPECT_EQ(run(w, c.n, keys, c.wrap, c.start), c.chosen);
}

// Starts count from 1 and results from 0, so a plain PgDn from 3 reaches item 13 and returns 12.
// In home_and_end the position goes 7, 25, 24, 1, 2 and the result is 1. A start outside the list
// is pulled to its nearest end: 40 of 25 becomes item 25, and 0 or -5 becomes item 1. Wrap takes
// effect for the value 1, not for 2.
const std::vector<nav_case> nav_cases = {
    {"enter_on_the_first_item", 11, 1, 0, {}, 0},
    {"wrap_up_from_first_goes_to_last", 11, 1, 1, {key::up}, 10},
    {"wrap_down_from_last_goes_to_first", 11, 1, 11, {key::down}, 0},
    {"wrap_pgup_always_first", 11, 1, 6, {key::pgup}, 0},
    {"wrap_pgdn_always_last", 11, 1, 3, {key::pgdn}, 10},
    {"wrap_pgdn_on_last_stays_last", 11, 1, 11, {key::pgdn}, 10},
    {"plain_pgdn_from_20_of_25_stops_at_25", 25, 0, 20, {key::pgdn}, 24},
    {"plain_pgdn_moves_ten", 25, 0, 3, {key::pgdn}, 12},
    {"plain_pgup_from_5_stops_at_1", 25, 0, 5, {key::pgup}, 0},
    {"plain_pgup_moves_ten", 25, 0, 15, {key::pgup}, 4},
    {"plain_up_on_first_stays", 25, 0, 1, {key::up, key::up}, 0},
    {"plain_down_on_last_stays", 25, 0, 25, {key::down}, 24},
    {"home_and_end", 25, 0, 7, {key::end, key::up, key::home, key::down}, 1},
    {"wrap_other_than_one_does_not_wrap", 11, 2, 1, {key::up}, 0},
    {"start_above_count_is_the_last_item", 25, 0, 40, {}, 24},
    {"negative_start_is_the_first_item", 25, 0, -5, {}, 0},
    {"unknown_keys_do_not_move", 11, 1, 4, {key::a, key::f10, key::tab, key::ins}, 3},
    {"del_without_its_flag_does_nothing", 11, 1, 2, {key::del}, 1},
    {"tagging_keys_do_nothing_without_tagging", 11, 1, 2, {key::space, key::T, key::U}, 1},
    {"ctrl_and_alt_letters_are_other_words", 11, 1, 2,
     {key::ctrl(key::q), key::alt(key::q), key::ctrl(key::d), key::alt(key::d)}, 1},
    {"ctrl_c_and_ctrl_backslash_do_nothing", 11, 1, 2, {key::ctrl_c, key::ctrl_backslash, key::ctrl_c}, 1},
};
// The case names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, PickListNavigation, ::testing::ValuesIn(nav_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Down moves from item 3 to item 4 first, so the result shows that leaving discards the position.
// Each key gets a new list, and the old window is deleted before the next one is created.
TEST_F(PickListTest, LeavingKeysReturnMinusOneAndLeaveNoMarker) {
    for (uint16_t k : {key::esc, key::Q, key::q}) {
        const int16_t w = list(11);
        EXPECT_EQ(run(w, 11, {key::down, k}, 1, 3), pick_escape) << std::hex << k;
        EXPECT_EQ(look().markers, 0) << "Esc leaves no marker on the row";
        wn_delw(w);
    }
}

TEST_F(PickListTest, EnterLeavesAWhiteMarkerOnTheChosenRow) {
    const int16_t w = list(11);
    // Start 0 means item 1. Two Downs reach item 3, which is returned as 2.
    EXPECT_EQ(run(w, 11, {key::down, key::down, key::enter}, 1, 0), 2);
    const probe p = look();
    EXPECT_EQ(p.markers, 1);
    EXPECT_EQ(p.marker_row, 3);
    EXPECT_EQ(p.marker_attr, 0x0F);
    // The window lies at (1, 13): item 3 is screen row 16, the marker in column 2.
    EXPECT_EQ(ch_at(2, 16), pick_marker);
    EXPECT_EQ(ch_at(2, 14), ' ');
}

TEST_F(PickListTest, HotKeyRunsOnTheCurrentRowWithTheMarkerTakenOff) {
    const int16_t w = list(11);
    // The keys stop on rows 2, 4 and 3 with one N at each. As the marker is off during a hot key,
    // the row is known from the text cursor.
    run(w, 11, {key::down, key::N, key::down, key::down, key::N, key::up, key::N, key::esc}, 1, 1);
    ASSERT_EQ(probes.size(), 3u);
    const int rows[] = {2, 4, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(probes[i].cursor_row, rows[i]);
        EXPECT_EQ(probes[i].markers, 0) << "no marker is left on any row";
    }
}

TEST_F(PickListTest, EmptyListReturnsMinusTwoAtOnce) {
    const int16_t w = list(3);
    // Tagged beforehand because the call below sets the clear flag: an empty list must return
    // before that flag takes effect.
    append_tag(7);
    const std::string before = screen_copy();
    headless_push_key(key::enter);
    EXPECT_EQ(pick_list(w, 0, 1, 1, 0, 1, 0, nullptr, 0, 0, 0), pick_empty);
    EXPECT_EQ(headless_keys_left(), 1u) << "no key is read";
    EXPECT_EQ(screen_copy(), before) << "nothing is drawn";
    EXPECT_EQ(tags(), std::vector<int16_t>{7}) << "the tags are not cleared";
}

TEST_F(PickListTest, ViewKeepsTheCurrentItemOnTheTopLine) {
    const int16_t w = list(30);
    // The first N comes on item 4, the second on item 30 and the third on item 20, ten back from
    // the end.
    run(w, 30, {key::down, key::down, key::down, key::N, key::end, key::N, key::pgup, key::N, key::esc});
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0].view_row, 4) << "item 4 on the top line";
    // The view stops where the last item is on the bottom line: 30 - 11 + 1 = 20.
    EXPECT_EQ(probes[1].view_row, 20) << "End: items 20 to 30 fill the window";
    EXPECT_EQ(probes[1].cursor_row, 30);
    EXPECT_EQ(probes[2].view_row, 20) << "item 20 on the top line again";
    EXPECT_EQ(probes[2].cursor_row, 20);
    // On the screen after End: row 14 shows item 20, row 24 item 30.
    run(w, 30, {key::end, key::enter});
    // Item text begins with a blank in virtual column 1, which is screen column 2, so the words
    // start at column 3.
    EXPECT_EQ(chars(14, 3, 9), "Item 20");
    EXPECT_EQ(chars(24, 3, 9), "Item 30");
    EXPECT_EQ(ch_at(2, 24), pick_marker);
    EXPECT_EQ(ch_at(2, 14), ' ');
}

TEST_F(PickListTest, LeftAndRightMoveTheViewColumnWithinTheVirtualScreen) {
    // 100 columns in a window 40 wide: view columns 1 to 61.
    const int16_t w = list(5, 5, 5, 100, 40);
    // Three Rights go from column 1 to 4. Five Lefts need just three steps to reach 1, and the
    // next Right gives 2 since the surplus is not counted.
    run(w, 5, {key::right, key::right, key::right, key::N, key::left, key::left, key::left, key::left,
               key::left, key::N, key::right, key::N, key::esc});
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0].view_col, 4);
    EXPECT_EQ(probes[1].view_col, 1);
    EXPECT_EQ(probes[2].view_col, 2) << "Lefts at column 1 are not owed back";
    // Every call starts at view column 1 again.
    run(w, 5, {key::N, key::esc});
    EXPECT_EQ(probes.back().view_col, 1);
}

TEST_F(PickListTest, RightStopsAtTheLastColumnThatFillsTheWindow) {
    const int16_t w = list(5, 5, 5, 100, 40);
    // Seventy presses exceed the sixty steps available, as 100 - 40 + 1 = 61 is the last view
    // column. The single Left afterwards must then show at once, giving 60.
    std::vector<uint16_t> keys(70, key::right);
    keys.push_back(key::N);
    keys.push_back(key::left);
    keys.push_back(key::N);
    keys.push_back(key::esc);
    run(w, 5, keys);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0].view_col, 61);
    EXPECT_EQ(probes[1].view_col, 60);
}

TEST_F(PickListTest, SpaceTogglesAndKeepsTheOrderOfTagging) {
    const int16_t w = list(11);
    // Items are tagged in the order 3, 1, 2, which tags() must keep while the marks on the rows
    // read 1, 2, 3.
    run(w, 11, {key::down, key::down, key::space, key::home, key::space, key::down, key::space,
                key::esc}, 0, 1, 1);
    EXPECT_EQ(tags(), (std::vector<int16_t>{3, 1, 2}));
    EXPECT_EQ(tag_count(), 3);
    EXPECT_EQ(starred(w, 11), (std::vector<int16_t>{1, 2, 3}));
    // Space on item 1 again: untagged, the rest keep their order.
    run(w, 11, {key::space, key::esc}, 0, 1, 1, 0);
    EXPECT_EQ(tags(), (std::vector<int16_t>{3, 2}));
    EXPECT_EQ(starred(w, 11), (std::vector<int16_t>{2, 3}));
}

TEST_F(PickListTest, SpaceDoesNotMoveThePosition) {
    const int16_t w = list(11);
    // Three presses on item 5 tag, untag and tag it again. Enter then returns 4, so the position
    // never moved.
    EXPECT_EQ(run(w, 11, {key::space, key::space, key::space, key::enter}, 0, 5, 1), 4);
    EXPECT_EQ(tags(), (std::vector<int16_t>{5}));
}

TEST_F(PickListTest, TagAllAppendsTheUntaggedInItemOrderAndUntagAllEmpties) {
    const int16_t w = list(6);
    // Space tags item 5, then item 3 two rows up. T leaves those two in front and adds 1, 2, 4 and
    // 6 behind them.
    run(w, 6, {key::space, key::up, key::up, key::space, key::T, key::esc}, 0, 5, 1);
    EXPECT_EQ(tags(), (std::vector<int16_t>{5, 3, 1, 2, 4, 6}));
    EXPECT_EQ(starred(w, 6).size(), 6u);
    // The clear flag is 0, so an empty result can come from U alone and not from the start of the
    // call.
    run(w, 6, {key::U, key::esc}, 0, 1, 1, 0);
    EXPECT_EQ(tags(), std::vector<int16_t>{});
    EXPECT_EQ(starred(w, 6), std::vector<int16_t>{});
    EXPECT_EQ(tag_count(), 0);
    // Lower case acts alike.
    run(w, 6, {key::t, key::esc}, 0, 1, 1, 0);
    EXPECT_EQ(tags().size(), 6u);
    run(w, 6, {key::u, key::esc}, 0, 1, 1, 0);
    EXPECT_EQ(tags().size(), 0u);
}

// The tags hold every item of the longest list (32,767 items, drawn on
// demand since no virtual screen holds them all).
TEST_F(PickListTest, EveryItemOfTheLongestListIsTaggedInOrder) {
    // The virtual screen is just the 11 rows of the window, so the callback below has to refill it
    // whenever another part of the list comes into view.
    const int16_t w = wn_createw(11, 80, 1, 13, 1, 1, 11, 80, 0, wn_border_frame, nullptr, nullptr);
    wn_openw(w);
    // Receives the 1-based item for the top row. Old rows are blanked first, since fewer than 11
    // items may follow. The sums are done in int, so first + r - 1 can pass 32,767 without
    // overflow and end the loop.
    const pick_rows rows{tag_max, [](int16_t win, int16_t first) {
                             vs_fillchar(win, 0, 1, 1, 80, 11, 0, 15, 0);
                             for (int16_t r = 1; r <= 11 && first + r - 1 <= tag_max; ++r) {
                                 // Each row begins with two blanks, room for the marker in column
                                 // 1 and the tag mark in column 2.
                                 vs_locatecur(win, 0, 1, r);
                                 vs_printf(win, 0, 15, 0, "  Item %05d", first + r - 1);
                             }
                         }};
    auto run_long = [&](const std::vector<uint16_t> &keys, int16_t start, bool clear) {
        headless_push_keys(keys);
        pick_list(w, {.count = tag_max, .start = start, .tagging = true, .clear = clear, .rows = &rows});
        EXPECT_EQ(headless_keys_left(), 0u);
    };
    run_long({key::T, key::end, key::esc}, 1, true);
    std::vector<int16_t> all(static_cast<std::size_t>(tag_max));
    // The counter is an int, because an int16_t could not step past tag_max to end the loop.
    for (int i = 0; i < tag_max; ++i) all[std::size_t(i)] = int16_t(i + 1);
    ASSERT_EQ(tags(), all);
    EXPECT_EQ(starred(w, 11).size(), 11u) << "the last rows carry the mark";
    // Row 24 is the last interior row. Two leading blanks put the text at virtual column 3, screen
    // column 4.
    EXPECT_EQ(chars(24, 4, 13), "Item 32767");
    // A full list takes nothing more: every item is in it already.
    EXPECT_EQ(append_tag(5), 0);
    EXPECT_EQ(append_tag(0), 0);
    EXPECT_EQ(append_tag(-1), 0);
    EXPECT_EQ(tag_count(), tag_max);
    // Once one is untagged there is room again, behind the last.
    run_long({key::space, key::pgdn, key::space, key::space, key::esc}, 5, false);
    // Space untags item 5, and PgDn goes on to item 15, which is untagged and then tagged again.
    EXPECT_EQ(is_tagged(5), 0);
    EXPECT_EQ(is_tagged(15), 1);
    EXPECT_EQ(tag_count(), tag_max - 1);
    EXPECT_EQ(tags().back(), 15) << "untagged and tagged again: now the last";
    // With 5 removed, the later tags move up one place, so index 4 now holds 6.
    EXPECT_EQ(tags()[4], 6);
    run_long({key::U, key::esc}, 1, false);
    EXPECT_EQ(tag_count(), 0);
    EXPECT_TRUE(starred(w, 11).empty());
}

TEST_F(PickListTest, ClearFlagEmptiesTagsAndNamesOnlyWhenSet) {
    const int16_t w = list(5);
    append_tag(4);
    // The names are kept apart from the item numbers, so both lists are checked to be emptied by
    // the one flag.
    tagged_names = {"FILE    .ZIP"};
    run(w, 5, {key::esc}, 0, 1, 1, 0);
    EXPECT_EQ(tags(), std::vector<int16_t>{4});
    EXPECT_EQ(tagged_names, std::vector<std::string>{"FILE    .ZIP"});
    run(w, 5, {key::esc}, 0, 1, 1, 1);
    EXPECT_EQ(tags(), std::vector<int16_t>{});
    EXPECT_TRUE(tagged_names.empty());
}

TEST_F(PickListTest, DelClosesOnlyWithItsFlag) {
    const int16_t w = list(5);
    // The closing 1 is the del flag. The result is pick_deleted rather than the current item,
    // although Down had moved to item 2.
    EXPECT_EQ(run(w, 5, {key::down, key::del}, 0, 1, 0, 1, 0, 0, 1), pick_deleted);
}

struct hot_case {
    const char *name;
    uint16_t key;
    // The two flags that let V, and S or F, take effect.
    int16_t view, search;
    const char *expect;  // the fake that runs, "" for none
};
void PrintTo(const hot_case &c, std::ostream *os) { *os << c.name; }
class PickListHotKeys : public PickListTest, public ::testing::WithParamInterface<hot_case> {};

TEST_P(PickListHotKeys, RunTheTableEntryWhenActive) {
    const hot_case &c = GetParam();
    const int16_t w = list(5);
    // Down puts the list on item 2 before the hot key, so an Enter that returns 1 shows the key
    // neither moved nor ended it.
    EXPECT_EQ(run(w, 5, {key::down, c.key, key::enter}, 0, 1, 0, 1, c.view, c.search), 1)
        << "the list goes on where it was";
    // Comparing the whole vector also catches a second call. The message with calls.front() is
    // evaluated just on failure, when the vector is not empty.
    if (*c.expect) EXPECT_EQ(calls, std::vector<std::string>{c.expect});
    else EXPECT_TRUE(calls.empty()) << calls.front();
}

// D and N work with both flags off. S and F need the search flag and V the view flag, so each is
// also tried with the other flag alone. The Ctrl and Alt cases set both flags, so a missing flag
// cannot be what keeps them quiet.
const std::vector<hot_case> hot_cases = {
    {"D_shell", key::D, 0, 0, "shell"},       {"d_shell", key::d, 0, 0, "shell"},
    {"N_scan", key::N, 0, 0, "scan"},         {"n_scan", key::n, 0, 0, "scan"},
    {"S_search", key::S, 0, 1, "search"},     {"s_search", key::s, 0, 1, "search"},
    {"F_find", key::F, 0, 1, "find"},         {"f_find", key::f, 0, 1, "find"},
    {"V_view", key::V, 1, 0, "view"},         {"v_view", key::v, 1, 0, "view"},
    {"S_needs_search_keys", key::S, 1, 0, ""}, {"F_needs_search_keys", key::F, 1, 0, ""},
    {"V_needs_archive_view", key::V, 0, 1, ""}, {"ctrl_D", key::ctrl(key::d), 1, 1, ""},
    {"alt_D", key::alt(key::d), 1, 1, ""},              {"alt_N", key::alt(key::n), 1, 1, ""},
    {"ctrl_N", key::ctrl(key::n), 1, 1, ""},             {"alt_S", key::alt(key::s), 1, 1, ""},
    {"ctrl_F", key::ctrl(key::f), 1, 1, ""},             {"alt_V", key::alt(key::v), 1, 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Keys, PickListHotKeys, ::testing::ValuesIn(hot_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PickListTest, HotKeysGetTheAreaTableAndTheCurrentItem) {
    const int16_t w = list(5);
    // A made-up address that is compared and never read through: the fakes just store the pointer.
    // Do not use it with the real hot keys.
    const auto *areas = reinterpret_cast<const directory_record *>(0x1000);
    // V and N are both pressed on item 3, so one run shows the item number and the area arguments.
    headless_push_keys({key::down, key::down, key::v, key::N, key::esc});
    pick_list(w, {.count = 5, .start = 1, .clear = true, .archive_view = true, .areas = areas, .area_count = 7});
    EXPECT_EQ(view_item, 3) << "V gets the 1-based current item";
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].areas, areas);
    EXPECT_EQ(probes[0].area_count, 7);
}

TEST_F(PickListTest, ShellRunsWithTheCursorSwitchedOn) {
    const int16_t w = list(5);
    run(w, 5, {key::D, key::esc});
    EXPECT_EQ(cursor_during_shell, 1);
    EXPECT_EQ(v_state.cursor_enabled, 0) << "switched off again afterwards";
}

TEST_F(PickListTest, EmptyHotKeyTableMakesTheKeysDoNothing) {
    hotkeys = {};
    const int16_t w = list(5);
    // Both flags are on, so S, F and V get as far as their empty entries. The list stays on item 2
    // and returns 1.
    EXPECT_EQ(run(w, 5, {key::D, key::N, key::S, key::F, key::V, key::enter}, 0, 2, 0, 1, 1, 1), 1);
    // The shell key must not leave the cursor switched on when there is no shell to run.
    EXPECT_EQ(v_state.cursor_enabled, 0);
}

TEST_F(PickListTest, HelpShowsItsWindowAndTheListGoesOn) {
    const int16_t w = list(11);
    // The first run leaves the picture to compare with: the list with the marker of the chosen
    // item 1.
    run(w, 11, {key::enter}, 1, 1);
    const std::string chosen_first = screen_copy();
    // Drops what was recorded so far, so the count below covers the second run alone.
    deleted_windows::seen.clear();
    EXPECT_EQ(run(w, 11, {key::f1, key::a, key::enter}, 1, 1), 0) << "any key closes the help";
    EXPECT_EQ(screen_copy(), chosen_first) << "the help leaves the screen as it was";
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    EXPECT_EQ(deleted_windows::seen[0].tile_title, " ANY Key To Return ");
}

// Takes the old position first and the list's result second. The result is 0-based and the
// position 1-based, so 5 becomes 6 and can serve as the next start. The three negative results
// choose no item and keep the old position.
TEST(RememberPosition, ChosenItemPlusOneElseUnchanged) {
    EXPECT_EQ(remember_position(0, 5), 6);
    EXPECT_EQ(remember_position(3, 0), 1);
    EXPECT_EQ(remember_position(4, pick_escape), 4);
    EXPECT_EQ(remember_position(4, pick_empty), 4);
    EXPECT_EQ(remember_position(4, pick_deleted), 4);
}

}  // namespace
