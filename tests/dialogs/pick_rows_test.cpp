// A pick list whose rows are drawn on demand shows, at every key, the screen
// of the same list printed whole into a virtual screen of all its rows: the
// marker, the tag marks, the view, the sideways view and the scroll bar.
#include "dialog_fixture.h"

#include <random>

#include "app/dialogs/pick_list.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

std::vector<std::string> screens_seen;
void capture(const directory_record *, int16_t) { screens_seen.push_back(screen_copy()); }

// Item i's row: long enough that Left and Right move the view.
std::string item_text(int i, bool tagging) {
    char row[96];
    const std::string filler(size_t(50 + i % 15), char('a' + i % 26));
    std::snprintf(row, sizeof row, "%sItem %05d %s|", tagging ? "  " : " ", i, filler.c_str());
    return row;
}

struct outcome {
    int16_t result;
    std::vector<int16_t> tags;
    std::vector<std::string> screens;  // at each N, and at the end
};

class PickRowsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        hotkeys = {};
        hotkeys.new_file_scan = capture;
    }
    void TearDown() override {
        hotkeys = {};
        DialogTest::TearDown();
    }
    // The list's rows: as many as its items, but at least the window's 11.
    static int list_rows(int n) { return n < 11 ? 11 : n; }

    outcome finish(int16_t result) {
        outcome o{result, {tagged_items().begin(), tagged_items().end()}, screens_seen};
        o.screens.push_back(screen_copy());
        screens_seen.clear();
        return o;
    }
    // Every row printed into a virtual screen of all the list's rows.
    outcome whole(int n, const std::vector<uint16_t> &keys, const pick_list_options &o) {
        const int16_t w = wn_createw({.vs_rows = int16_t(list_rows(n)), .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                      .width = 80, .tile_title = " List "});
        wn_openw(w);
        for (int i = 1; i <= n; ++i) vs_printf(w, 0, 3, 0, i < n ? "%s\n" : "%s", item_text(i, o.tagging).c_str());
        headless_push_keys(keys);
        pick_list_options with = o;
        with.count = int16_t(n);
        const int16_t r = pick_list(w, with);
        outcome got = finish(r);
        wn_delw(w);
        return got;
    }
    // The rows in view only, drawn as the list asks.
    outcome on_demand(int n, const std::vector<uint16_t> &keys, const pick_list_options &o) {
        const int16_t w = wn_createw({.vs_rows = int16_t(std::min(list_rows(n), 11)), .vs_cols = 80, .x = 1, .y = 13,
                                      .height = 11, .width = 80, .tile_title = " List "});
        wn_openw(w);
        const bool tagging = o.tagging;
        int draws = 0;
        const pick_rows rows{list_rows(n), [&](int16_t win, int16_t first) {
                                 ++draws;
                                 vs_fillchar(win, 0, 1, 1, 80, wn_tile(win, 0)->vs_rows, 0, 15, 0);
                                 for (int r = 1; r <= wn_tile(win, 0)->vs_rows && first + r - 1 <= n; ++r) {
                                     vs_locatecur(win, 0, 1, int16_t(r));
                                     vs_printf(win, 0, 3, 0, "%s", item_text(first + r - 1, tagging).c_str());
                                 }
                             }};
        headless_push_keys(keys);
        pick_list_options with = o;
        with.count = int16_t(n);
        with.rows = &rows;
        const int16_t r = pick_list(w, with);
        EXPECT_GE(draws, 1);
        outcome got = finish(r);
        wn_delw(w);
        return got;
    }
    void same(int n, const std::vector<uint16_t> &keys, const pick_list_options &o, const std::string &what) {
        clear_tags();
        const outcome a = whole(n, keys, o);
        clear_tags();
        const outcome b = on_demand(n, keys, o);
        EXPECT_EQ(a.result, b.result) << what;
        EXPECT_EQ(a.tags, b.tags) << what;
        ASSERT_EQ(a.screens.size(), b.screens.size()) << what;
        for (size_t i = 0; i < a.screens.size(); ++i) {
            if (a.screens[i] == b.screens[i]) continue;
            size_t at = 0;
            while (a.screens[i][at] == b.screens[i][at]) ++at;
            ADD_FAILURE() << what << ": screen " << i << " differs first at column " << (at / 2) % 80 + 1 << ", row "
                          << at / 160 + 1 << (at % 2 ? " (attribute)" : " (character)");
            return;
        }
    }
};

TEST_F(PickRowsTest, ScriptedKeysShowTheSameScreens) {
    using namespace key;
    const std::vector<uint16_t> paging = {end, N, up, N, pgup, N, pgup, pgup, N, home, N, pgdn, pgdn, N, down, N};
    const std::vector<uint16_t> tagging = {space, down, space, pgdn, space, N, T, N, end, space, N, U, N, home,
                                           space, N, T, N, end, N};
    const std::vector<uint16_t> sideways = {right, right, N, pgdn, pgdn, N, left, N, right, right, right, N, end, N};
    for (int n : {1, 3, 10, 11, 12, 30, 250}) {
        const std::string at = "n=" + std::to_string(n);
        same(n, paging, {.start = 1}, at + " paging");
        same(n, paging, {.start = int16_t(n / 2), .wrap = true}, at + " paging, wrap");
        same(n, tagging, {.start = 1, .tagging = true, .clear = true}, at + " tagging");
        same(n, sideways, {.start = 1}, at + " sideways");
        same(n, {end, enter}, {.start = 1}, at + " End, Enter");
        same(n, {down, down, esc}, {.start = 2}, at + " Esc");
        same(n, {f1, a, down, N, enter}, {.start = int16_t(n)}, at + " help over the list");
    }
}

TEST_F(PickRowsTest, RandomKeysShowTheSameScreens) {
    using namespace key;
    const uint16_t pool[] = {up, down, pgup, pgdn, home, end, left, right, space, T, U, N, a, space, down, pgdn};
    std::mt19937 rng(4711);
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + int(rng() % 120);
        std::vector<uint16_t> keys;
        const int length = 1 + int(rng() % 40);
        for (int k = 0; k < length; ++k) keys.push_back(pool[rng() % std::size(pool)]);
        keys.push_back(rng() % 2 ? enter : esc);
        const pick_list_options o{.start = int16_t(rng() % (n + 2)), .tagging = rng() % 2 == 0,
                                  .wrap = rng() % 3 == 0, .clear = true};
        same(n, keys, o, "round " + std::to_string(round) + ", n=" + std::to_string(n));
        if (HasFailure()) return;
    }
}

// Rows the list drew on (the marker's blank, a tag mark and its removal)
// come back as they were when the rows are drawn again.
TEST_F(PickRowsTest, MarksOnRowsDrawnAgainStay) {
    using namespace key;
    same(40, {space, down, space, space, pgdn, pgdn, pgdn, N, home, N, pgdn, pgdn, pgdn, home, N},
         {.start = 1, .tagging = true, .clear = true}, "marks");
}

}  // namespace
