// The mouse over the pick list: every click, drag, wheel notch and scroll-bar
// action ends on the same screen, result and tags as the keys it stands for.
#include "dialog_fixture.h"

#include <variant>

#include "app/dialogs/pick_list.h"
#include "app/dialogs/tags.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

using kind = mouse_event::kind;

struct pause_t {};
using input = std::variant<uint16_t, mouse_event, pause_t>;
const pause_t pause{};

mouse_event at(kind k, int col, int row, uint8_t button = mouse_event::left, uint8_t clicks = 1) {
    mouse_event e;
    e.what = k;
    e.button = button;
    e.clicks = clicks;
    e.col = int16_t(col);
    e.row = int16_t(row);
    return e;
}

// The list's window: framed at (1, 3), 60 wide, 11 rows shown; its interior
// starts at screen column 1 and row 3 (0-based), the scroll bar is column 61.
constexpr int list_x = 1, list_y = 3, list_height = 11;
constexpr int bar_col = 61, up_arrow_row = 3, down_arrow_row = 13, track_top = 4, track_bottom = 12;
// The 0-based screen row that shows the n-th row of the list's interior.
constexpr int row_of(int n) { return list_y + n - 1; }

std::vector<input> click(int col, int row, uint8_t button = mouse_event::left, uint8_t clicks = 1) {
    return {at(kind::press, col, row, button, clicks), at(kind::release, col, row, button, clicks)};
}

std::vector<input> operator+(std::vector<input> a, const std::vector<input> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<input> keys(std::initializer_list<uint16_t> k) { return {k.begin(), k.end()}; }

std::vector<input> repeat(uint16_t k, int n) { return std::vector<input>(size_t(n), k); }

struct outcome {
    int16_t result = 0;
    std::string screen;
    std::vector<int16_t> tags;
    bool operator==(const outcome &) const = default;
};

struct list_kind {
    int n = 40;                 // items
    bool tagging = false;
    bool picks = false;         // a click chooses (menus, choice boxes)
    bool on_demand = false;     // rows drawn as they come into view
};

class PickMouse : public DialogTest {
protected:
    // Runs a fresh list over the input; the screen as the list left it.
    outcome run(const list_kind &k, const std::vector<input> &script, int16_t start = 1) {
        clear_tags();
        for (const input &i : script) {
            if (const uint16_t *w = std::get_if<uint16_t>(&i)) headless_push_key(*w);
            else if (const mouse_event *e = std::get_if<mouse_event>(&i)) headless_push_mouse(*e);
            else headless_push_pause();
        }
        const int vs_rows = k.on_demand ? list_height : k.n;
        const int16_t w = wn_createw({.vs_rows = int16_t(vs_rows), .vs_cols = 60, .x = list_x, .y = list_y,
                                      .height = list_height, .width = 60});
        wn_openw(w);
        const auto print = [k](int16_t win, int16_t first) {
            vs_fillchar(win, 0, 1, 1, 60, wn_tile(win, 0)->vs_rows, 0, 15, 0);
            for (int r = 1; r <= wn_tile(win, 0)->vs_rows && first + r - 1 <= k.n; ++r) {
                vs_locatecur(win, 0, 1, int16_t(r));
                vs_printf(win, 0, 15, 0, " Item %05d", first + r - 1);
            }
        };
        const pick_rows rows{k.n, print};
        if (!k.on_demand) print(w, 1);
        outcome o;
        o.result = pick_list(w, {.count = int16_t(k.n), .start = start, .tagging = k.tagging, .click_picks = k.picks,
                                 .clear = true, .rows = k.on_demand ? &rows : nullptr});
        EXPECT_EQ(headless_keys_left(), 0u) << "the list ended before its input was used";
        o.screen = screen_copy();
        o.tags.assign(tagged_items().begin(), tagged_items().end());
        wn_delw(w);
        return o;
    }
    // The mouse's input and the keys it stands for give the same outcome.
    void same(const list_kind &k, const std::vector<input> &mouse, const std::vector<input> &by_keys,
              int16_t start = 1) {
        const outcome m = run(k, mouse, start);
        const outcome kb = run(k, by_keys, start);
        EXPECT_EQ(m.result, kb.result);
        EXPECT_EQ(m.tags, kb.tags);
        EXPECT_TRUE(m.screen == kb.screen) << "the screens differ";
    }
};

const uint16_t esc = key::esc, enter = key::enter, down = key::down, up = key::up, space = key::space;

TEST_F(PickMouse, AClickMovesTheBarToTheRowClicked) {
    same({.n = 8}, click(5, row_of(4)) + keys({esc}), keys({down, down, down, esc}));
    // A long list keeps the bar's item on the top row, as the keys do.
    same({.n = 40}, click(5, row_of(7)) + keys({esc}), repeat(down, 6) + keys({esc}));
    EXPECT_EQ(run({.n = 8}, click(5, row_of(4)) + keys({enter})).result, 3);
}

TEST_F(PickMouse, AClickOnTheBarsRowIsEnter) {
    same({.n = 8}, click(5, row_of(3)), keys({enter}), 3);
    EXPECT_EQ(run({.n = 8}, click(5, row_of(1)), 1).result, 0);
}

TEST_F(PickMouse, ADoubleClickChoosesTheRowItsFirstClickWentTo) {
    // The first click moves item 5 to the top row; the second lands where
    // item 9 shows now, and still chooses item 5.
    const std::vector<input> twice = click(5, row_of(5)) + click(5, row_of(5), mouse_event::left, 2);
    same({.n = 40}, twice, repeat(down, 4) + keys({enter}));
    EXPECT_EQ(run({.n = 40}, twice).result, 4);
    // Two single clicks apart from each other: the second chooses the item
    // under it only as a click on the bar's row.
    EXPECT_EQ(run({.n = 8}, click(5, row_of(5)) + click(5, row_of(5))).result, 4);
}

TEST_F(PickMouse, TheSecondHalfOfADoubleClickThatStartedElsewhereDoesNothing) {
    same({.n = 8}, click(5, row_of(4), mouse_event::left, 2) + keys({esc}), keys({esc}));
}

TEST_F(PickMouse, AMenuOrChoiceBoxChoosesAtTheClick) {
    same({.n = 8, .picks = true}, click(5, row_of(6)), repeat(down, 5) + keys({enter}));
}

TEST_F(PickMouse, AClickOutsideTheListIsEscAndOneOnItsFrameNothing) {
    same({.n = 8}, click(70, 20), keys({esc}));
    same({.n = 8}, click(0, row_of(2)) + keys({down, esc}), keys({down, esc}));  // the left border
    // Pressed inside and let go outside: no click.
    same({.n = 8}, std::vector<input>{at(kind::press, 5, row_of(3)), at(kind::release, 70, 20)} + keys({esc}),
         keys({esc}));
    EXPECT_EQ(run({.n = 8}, click(70, 20)).result, pick_escape);
}

TEST_F(PickMouse, TheRightButtonTogglesTheTagOfTheRow) {
    same({.n = 8, .tagging = true}, click(5, row_of(3), mouse_event::right) + keys({esc}),
         keys({down, down, space, esc}));
    same({.n = 8, .tagging = true},
         click(5, row_of(3), mouse_event::right) + click(5, row_of(3), mouse_event::right) + keys({esc}),
         keys({down, down, space, space, esc}));
    // Without tagging the right button does nothing, as Space.
    same({.n = 8}, click(5, row_of(3), mouse_event::right) + keys({esc}), keys({esc}));
}

TEST_F(PickMouse, ARightButtonDragTagsTheRowsPassed) {
    const std::vector<input> drag = {at(kind::press, 5, row_of(2), mouse_event::right),
                                     at(kind::drag, 5, row_of(3), mouse_event::right),
                                     at(kind::drag, 5, row_of(5), mouse_event::right),
                                     at(kind::release, 5, row_of(5), mouse_event::right), esc};
    same({.n = 8, .tagging = true}, drag, keys({down, space, down, space, down, space, down, space, esc}));
    EXPECT_EQ(run({.n = 8, .tagging = true}, drag).tags, (std::vector<int16_t>{2, 3, 4, 5}));
    // Past the bottom row it goes on, a row for each report.
    const std::vector<input> past = {at(kind::press, 5, row_of(10), mouse_event::right),
                                     at(kind::drag, 5, row_of(11), mouse_event::right),
                                     at(kind::drag, 5, 20, mouse_event::right),
                                     at(kind::drag, 5, 21, mouse_event::right),
                                     at(kind::release, 5, 21, mouse_event::right), esc};
    EXPECT_EQ(run({.n = 40, .tagging = true}, past).tags, (std::vector<int16_t>{10, 11, 12, 13}));
}

TEST_F(PickMouse, ALeftDragMovesTheBarAndChoosesNothing) {
    const std::vector<input> drag = {at(kind::press, 5, row_of(2)), at(kind::drag, 5, row_of(4)),
                                     at(kind::drag, 5, 1), at(kind::release, 5, 1), esc};
    same({.n = 8}, drag, keys({down, down, down, up, esc}));
}

TEST_F(PickMouse, TheWheelMovesThreeRowsANotch) {
    const mouse_event wheel_down = at(kind::wheel_down, 5, row_of(2), mouse_event::none);
    const mouse_event wheel_up = at(kind::wheel_up, 5, row_of(2), mouse_event::none);
    same({.n = 40}, {wheel_down, wheel_down, esc}, repeat(down, 6) + keys({esc}));
    same({.n = 40}, {wheel_down, wheel_down, wheel_up, esc}, repeat(down, 3) + keys({esc}));
    // At the ends it stops, as the keys of a list that does not wrap.
    same({.n = 8}, {wheel_down, wheel_down, wheel_down, esc}, keys({key::end, esc}));
    same({.n = 8}, {wheel_up, esc}, keys({esc}));
}

TEST_F(PickMouse, ScrollBarArrowsStepAndRepeatWhileHeld) {
    same({.n = 40}, click(bar_col, down_arrow_row) + keys({esc}), keys({down, esc}));
    same({.n = 40}, click(bar_col, down_arrow_row) + click(bar_col, up_arrow_row) + keys({esc}),
         keys({down, up, esc}));
    // Held through two pauses: two more rows.
    same({.n = 40},
         std::vector<input>{at(kind::press, bar_col, down_arrow_row), pause, pause,
                            at(kind::release, bar_col, down_arrow_row), esc},
         repeat(down, 3) + keys({esc}));
}

TEST_F(PickMouse, AClickOnTheTrackPages) {
    same({.n = 40}, click(bar_col, track_bottom) + keys({esc}), keys({key::pgdn, esc}));
    same({.n = 40}, click(bar_col, track_bottom) + click(bar_col, track_top) + keys({esc}),
         keys({key::pgdn, key::pgup, esc}));
}

TEST_F(PickMouse, DraggingTheThumbReachesEveryPartOfALongList) {
    const list_kind longest{.n = 32767, .on_demand = true};
    const std::vector<input> to_end = {at(kind::press, bar_col, track_top), at(kind::drag, bar_col, track_bottom),
                                       at(kind::release, bar_col, track_bottom), enter};
    same(longest, to_end, keys({key::end, enter}));
    EXPECT_EQ(run(longest, to_end).result, 32766);
    // Beyond the track's end is its end; back at its top is the first item.
    const std::vector<input> there_and_back = {at(kind::press, bar_col, track_top), at(kind::drag, bar_col, 24),
                                               at(kind::drag, bar_col, track_top),
                                               at(kind::release, bar_col, track_top), enter};
    EXPECT_EQ(run(longest, there_and_back).result, 0);
    // The middle of the track is the middle of the list.
    const int middle = (track_top + track_bottom) / 2;
    const std::vector<input> half = {at(kind::press, bar_col, track_top), at(kind::drag, bar_col, middle),
                                     at(kind::release, bar_col, middle), enter};
    EXPECT_EQ(run(longest, half).result, 32766 / 2);
}

}  // namespace
