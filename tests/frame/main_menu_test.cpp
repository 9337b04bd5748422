// The main menu, its about window, the main loop's passes and the start-up
// checks of interactive mode.
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/temp_bbs.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "app/bbsdata/messages.h"
#include "app/frame/about.h"
#include "app/frame/interactive.h"
#include "app/frame/main_menu.h"
#include "app/frame/operations.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

// What one fake operation was given. The names are copied during the call, so tests can compare
// them after the loop has read the areas again.
struct op_call {
    int item;
    int16_t count;
    std::vector<std::string> names;
    // Kept as an address, so a test can tell the run's own configuration from an equal copy.
    const config_record *config;  // the configuration the operation was given
};
std::vector<op_call> op_calls;
// Kept at file scope because an operation is a plain function and cannot reach the fixture's
// members; SetUp fills it in.
std::string dirs_dat;  // appended to by the fake "Manage File Areas"

// The menu table holds plain function pointers, which carry no state, so the item number is built
// into each function as a template argument.
template <int Item>
void fake_operation(const config_record &config, directory_record *areas, int16_t count) {
    op_call c{Item, count, {}, &config};
    for (int i = 0; i < count; ++i) c.names.emplace_back(areas[i].name());
    op_calls.push_back(c);
}
// Records the call before it appends, so its own entry shows the areas as they were at the start
// of the operation.
void add_area_operation(const config_record &config, directory_record *areas, int16_t count) {
    fake_operation<5>(config, areas, count);
    directory_record r;
    r.set_name("Added By Item 5");
    // One area takes 141 bytes in dirs.dat: after three areas the new record starts at byte 423.
    // The temporary stream closes at the end of this statement, so the record is on disk before
    // the next pass reads the file.
    std::ofstream(dirs_dat, std::ios::binary | std::ios::app).write(reinterpret_cast<const char *>(r.bytes.data()), 141);
}

// An operation that reads keys until Esc, as every dialog does.
std::vector<uint16_t> keys_seen;
// Esc is recorded before the return, so keys_seen ends with the key that closed the operation.
void key_reading_operation(const config_record &config, directory_record *areas, int16_t count) {
    fake_operation<7>(config, areas, count);
    for (;;) {
        keys_seen.push_back(kb_getkey());
        if (keys_seen.back() == key::esc) return;
    }
}

// Keys that choose an item, counted from 1, when the bar stands on item 1: choose(5) is four Downs
// and Enter. After an earlier choice the menu opens elsewhere, so the same keys would land on
// another item. The item must be at least 1, because 0 would wrap to a huge count.
std::vector<uint16_t> choose(int item) {
    std::vector<uint16_t> keys(size_t(item - 1), key::down);
    keys.push_back(key::enter);
    return keys;
}
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Puts recording fakes into the global menu table for one test and puts the real operations back
// afterwards. Only items 2, 5 and 6 get a fake; the rest have no operation, so choosing them
// leaves no entry in op_calls.
class MainMenuTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The position and the recorded calls outlive a test. Without this reset the bar could
        // start on the item an earlier test chose, and choose would miscount.
        menu_position = 0;
        op_calls.clear();
        // The copy must come before the loop that clears the operations, or TearDown would restore
        // null pointers.
        std::copy(std::begin(menu_items), std::end(menu_items), std::begin(saved_items));
        for (auto &item : menu_items) item.operation = nullptr;
        menu_items[1].operation = fake_operation<2>;
        menu_items[4].operation = add_area_operation;
        menu_items[5].operation = fake_operation<6>;
        dirs_dat = (bbs.root / "dirs.dat").string();
    }
    void TearDown() override {
        std::copy(std::begin(saved_items), std::end(saved_items), std::begin(menu_items));
        DialogTest::TearDown();
    }
    // Replaces dirs.dat with one record for each name. An empty list still creates the file, with
    // no bytes in it, which the loop treats differently from a missing file.
    void write_areas(const std::vector<std::string> &names) const {
        std::ofstream out(dirs_dat, std::ios::binary);
        for (const std::string &n : names) {
            directory_record r;
            r.set_name(n);
            out.write(reinterpret_cast<const char *>(r.bytes.data()), 141);
        }
    }
    // Runs the whole loop on the given keys and requires that each one is read. A key left over
    // means the loop ended too early, so tests that expect leftovers call run_main_loop
    // themselves.
    run_end run(const std::vector<uint16_t> &keys) {
        headless_push_keys(keys);
        const run_end e = run_main_loop(bbs.config);
        EXPECT_EQ(headless_keys_left(), 0u);
        return e;
    }
    temp_bbs bbs;
    menu_item saved_items[menu_item_count] = {};
};

// With no areas at all the menu still works, since main_menu only returns the item chosen. The
// windows are gone by then, so their looks are checked on the snapshots taken at deletion, the
// menu first and the about window second.
TEST_F(MainMenuTest, MenuAndAboutWindowsAsTheyAreShown) {
    headless_push_key(key::enter);
    EXPECT_EQ(main_menu(nullptr, 0), 1);
    EXPECT_EQ(open_windows(), 0) << "both windows are deleted";
    EXPECT_EQ(wn_default_scroll, 2);
    ASSERT_EQ(deleted_windows::seen.size(), 2u);
    const window_snapshot &menu = deleted_windows::seen[0];
    const window_snapshot &about = deleted_windows::seen[1];

    EXPECT_EQ(menu.x, 1);
    EXPECT_EQ(menu.y, 1);
    EXPECT_EQ(menu.width, 26);
    EXPECT_EQ(menu.height, 23);
    EXPECT_EQ(menu.vs_rows, 23);
    EXPECT_EQ(menu.scroll_tracks, 0);
    EXPECT_EQ(menu.tile_title, "Select Menu: F1 = HELP");
    const char *items[] = {"Change File Information", "Create Master File List", "Create Report By Dates",
                           "Delete Files", "Manage File Areas", "Move Files", "Sort Files", "Sort Files(ALL)",
                           "Upload Files", "Upload Files(ALL)", "Virus Scan Files"};
    for (int r = 1; r <= 11; ++r) {
        std::string want = items[r - 1];
        // The text call takes the row first and then an inclusive span of columns: "Move Files"
        // has 10 characters and fills columns 2 to 11. The attr call takes the column first.
        EXPECT_EQ(menu.text(r, 2, 1 + int(want.size())), want);
        EXPECT_EQ(menu.attr(2, r), 0x0F);
    }
    EXPECT_EQ(menu.text(12), std::string(26, ' '));
    EXPECT_EQ(menu.text(1, 1, 1), "\xAF") << "the chosen item keeps its white marker";

    EXPECT_EQ(about.x, 30);
    EXPECT_EQ(about.y, 1);
    EXPECT_EQ(about.width, 49);
    EXPECT_EQ(about.height, 23);
    // Ten columns more than the window is wide, so a longer line could be stored but not seen in
    // full; the AboutText test holds the lines to 49.
    EXPECT_EQ(about.vs_cols, 59);
    EXPECT_EQ(about.scroll_tracks, 0);
    EXPECT_EQ(about.text(7, 1, 44), "       An Off-Line, StandAlone, Full-Screen,");
    EXPECT_EQ(about.text(12, 1, 34), "               Version Number 1.00");
    const int fg_by_row[] = {2, 2, 1, 1, 1, 2, 3, 3, 3, 6, 7, 12, 2, 2, 8, 2, 9, 10, 11};
    for (int r = 1; r <= 19; ++r) EXPECT_EQ(about.attr(1, r), fg_by_row[r - 1]) << "row " << r;
}

TEST(AboutText, BannerIsThreeRowsOfBoxDrawingThatFitTheWindow) {
    int banner_rows = 0;
    for (int i = 0; i < about_line_count; ++i) {
        std::string text = about_lines[i].text;
        // The closing newline takes no column, so it must not count towards the width.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        EXPECT_LE(text.size(), 49u) << "line " << i + 1 << " is cut by the window";
        // Colour 1 marks the banner, the same three rows, 3 to 5, that have a 1 in fg_by_row
        // above.
        if (about_lines[i].fg != 1) continue;
        ++banner_rows;
        // The bytes must be read as unsigned: where char is signed, 0xB3 would be negative and
        // fail the lower bound.
        for (unsigned char c : text) EXPECT_TRUE(c == ' ' || (c >= 0xB3 && c <= 0xDA)) << int(c);
    }
    EXPECT_EQ(banner_rows, 3);
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < about_line_count; ++i) s += about_lines[i].text;
        return s;
    }();
    EXPECT_NE(all.find("Version Number 1.00"), std::string::npos);
}

// The about window and the banner name the release that --version prints:
// "1.00" and "v1.0" are the major and minor numbers of the project version.
TEST(AboutText, ScreensNameTheProjectVersion) {
    int major = -1, minor = -1, patch = -1;
    ASSERT_EQ(std::sscanf(AMBREL_PROJECT_VERSION, "%d.%d.%d", &major, &minor, &patch), 3) << AMBREL_PROJECT_VERSION;
    char about_form[32], banner_form[32];
    // The about window pads the minor number to two digits and the banner does not: 1.0.0 gives
    // "1.00" and "v1.0", and 1.2.0 would give "1.02" and "v1.2". The patch number must be present
    // but appears on neither screen.
    std::snprintf(about_form, sizeof about_form, "Version Number %d.%02d", major, minor);
    std::snprintf(banner_form, sizeof banner_form, "Ambrel v%d.%d\n", major, minor);
    std::string all;
    for (int i = 0; i < about_line_count; ++i) all += about_lines[i].text;
    EXPECT_NE(all.find(about_form), std::string::npos) << AMBREL_PROJECT_VERSION;
    EXPECT_STREQ(banner_line, banner_form);
}

TEST_F(MainMenuTest, MenuReopensOnTheItemChosenLast) {
    // One queue serves the five calls below: Enter, then five Downs and Enter, then Enter, Esc and
    // Enter. Each call takes only its own keys.
    headless_push_keys(choose(1) + choose(6) + std::vector<uint16_t>{key::enter, key::esc, key::enter});
    EXPECT_EQ(main_menu(nullptr, 0), 1);
    EXPECT_EQ(main_menu(nullptr, 0), 6) << "from item 1, five Downs";
    EXPECT_EQ(main_menu(nullptr, 0), 6) << "opens on item 6";
    EXPECT_EQ(main_menu(nullptr, 0), -1);
    EXPECT_EQ(menu_position, 6) << "Esc keeps the position";
    EXPECT_EQ(main_menu(nullptr, 0), 6);
}

// Q on the too-small notice ends the run the normal way, from the menu and
// from inside an operation; nothing typed after it is read.
TEST_F(MainMenuTest, QOnTheTooSmallNoticeEndsTheRunAsEscDoes) {
    write_areas({"General"});
    headless_push_too_small(true);
    // Down and Enter are dropped by the notice and Q ends the run, which leaves the last Enter
    // unread as proof that reading stopped.
    headless_push_keys({key::down, key::enter, key::q, key::enter});
    EXPECT_EQ(run_main_loop(bbs.config), run_end::left_menu);
    EXPECT_TRUE(op_calls.empty()) << "Down and Enter on the notice were dropped";
    EXPECT_EQ(headless_keys_left(), 1u);
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(v_state.cursor_enabled, 1);
}

TEST_F(MainMenuTest, EscOnTheTooSmallNoticeBacksOutOfAnOperationAndEndsTheRun) {
    write_areas({"General"});
    keys_seen.clear();
    menu_items[6].operation = key_reading_operation;
    headless_push_keys(choose(7) + std::vector<uint16_t>{key::x});
    headless_push_too_small(true);
    // The one Esc both closes the operation and ends the run. The two Enters after it would choose
    // item 7 again if the menu went on reading.
    headless_push_keys({key::down, key::esc, key::enter, key::enter});
    EXPECT_EQ(run_main_loop(bbs.config), run_end::left_menu);
    ASSERT_EQ(op_calls.size(), 1u);
    EXPECT_EQ(op_calls[0].item, 7);
    EXPECT_EQ(keys_seen, (std::vector<uint16_t>{key::x, key::esc})) << "x, then the Esc that backs out";
    EXPECT_EQ(headless_keys_left(), 2u) << "the menu did not read on after the end was asked";
    EXPECT_EQ(open_windows(), 0);
}

TEST_F(MainMenuTest, EveryPassReadsDirsDatAfresh) {
    write_areas({"General", "Games", "Utilities"});
    // Three passes and a leave: item 5 runs with three areas and adds a fourth, Down and Enter run
    // item 6 with four, Enter runs item 6 again, and Esc leaves.
    EXPECT_EQ(run(choose(5) + std::vector<uint16_t>{key::down, key::enter, key::enter, key::esc}),
              run_end::left_menu);
    ASSERT_EQ(op_calls.size(), 3u);
    EXPECT_EQ(op_calls[0].item, 5);
    EXPECT_EQ(op_calls[0].names, (std::vector<std::string>{"General", "Games", "Utilities"}));
    EXPECT_EQ(op_calls[1].item, 6) << "menu position 5, one Down";
    EXPECT_EQ(op_calls[1].count, 4) << "the area added by item 5 is seen by the next operation";
    EXPECT_EQ(op_calls[1].names.back(), "Added By Item 5");
    EXPECT_EQ(op_calls[2].item, 6) << "the menu reopened on item 6";
    for (const op_call &c : op_calls) EXPECT_EQ(c.config, &bbs.config) << "each operation gets the run's configuration";
}

TEST_F(MainMenuTest, ItemsWithoutAnOperationReturnToTheMenu) {
    write_areas({"General"});
    // The menu reopens on item 11 after the first choice, so Home must bring the bar back to item
    // 1 before choose(6) can count its five Downs.
    EXPECT_EQ(run(choose(11) + std::vector<uint16_t>{key::home} + choose(6) + std::vector<uint16_t>{key::esc}),
              run_end::left_menu);
    ASSERT_EQ(op_calls.size(), 1u);
    EXPECT_EQ(op_calls[0].item, 6);
}

// A Ctrl letter is no key of the menu: Ctrl-C and Ctrl-\ neither end the run
// nor move the bar.
TEST_F(MainMenuTest, CtrlCAndCtrlBackslashDoNothing) {
    write_areas({"General"});
    const std::vector<uint16_t> ctrl = {key::ctrl_c, key::ctrl_backslash};
    // The control keys come before the first choice, between the two choices and before Esc. The
    // bare Enter would pick another item if one of them had moved the bar.
    EXPECT_EQ(run(ctrl + choose(2) + ctrl + std::vector<uint16_t>{key::enter} + ctrl + std::vector<uint16_t>{key::esc}),
              run_end::left_menu);
    ASSERT_EQ(op_calls.size(), 2u);
    EXPECT_EQ(op_calls[0].item, 2);
    EXPECT_EQ(op_calls[1].item, 2) << "the bar did not move";
}

TEST_F(MainMenuTest, EmptyDirsDatGivesAWorkingMenuWithNoAreas) {
    write_areas({});
    EXPECT_EQ(run(choose(2) + std::vector<uint16_t>{key::esc}), run_end::left_menu);
    ASSERT_EQ(op_calls.size(), 1u);
    EXPECT_EQ(op_calls[0].count, 0);
}

TEST_F(MainMenuTest, MissingDirsDatShowsTheMenuOnceAndEndsWhateverIsChosen) {
    // Item 2 does have a fake operation here, so an empty op_calls shows that the loop held it
    // back and not that the item was vacant.
    EXPECT_EQ(run(choose(2)), run_end::dirs_missing);
    EXPECT_TRUE(op_calls.empty()) << "no operation runs";
    ASSERT_GE(deleted_windows::seen.size(), 2u) << "the menu and its about window were shown";
    EXPECT_EQ(deleted_windows::seen[0].tile_title, "Select Menu: F1 = HELP");
    // Esc gives the same result, so a missing file takes precedence over leaving the menu.
    EXPECT_EQ(run({key::esc}), run_end::dirs_missing);
}

TEST_F(MainMenuTest, APassTellsHowItEnded) {
    headless_push_keys(choose(6));
    // The choice is dropped but the bar's position is kept, which is why a lone Enter below picks
    // item 6.
    EXPECT_EQ(menu_pass(bbs.config), pass_end::dirs_missing) << "no dirs.dat: the run ends whatever is chosen";
    EXPECT_TRUE(op_calls.empty());
    write_areas({"General"});
    headless_push_keys({key::enter, key::esc});  // the menu reopens on item 6
    EXPECT_EQ(menu_pass(bbs.config), pass_end::again);
    EXPECT_EQ(menu_pass(bbs.config), pass_end::left_menu);
    ASSERT_EQ(op_calls.size(), 1u);
    EXPECT_EQ(op_calls[0].item, 6);
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(MainMenuTest, RunEndsWithTheDesktopAndTheCursorOn) {
    write_areas({"General"});
    run({key::esc});
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(v_state.cursor_enabled, 1);
    int col = 0, row = 0;
    bool visible = false;
    headless_cursor(&col, &row, &visible);
    EXPECT_TRUE(visible);
    for (const std::string &line : headless_screen_text()) EXPECT_EQ(line, std::string(80, ' '));
    EXPECT_EQ(attr_at(1, 1), 0x07) << "the screen was cleared in the normal attribute";
}

TEST_F(MainMenuTest, BackgroundWindowIsABlankBandBehindTheMenu) {
    write_areas({"General"});
    headless_push_keys({key::esc});
    run_main_loop(bbs.config);
    ASSERT_FALSE(deleted_windows::seen.empty());
    // The background is deleted after the menu and the about window, so its snapshot is the last
    // one.
    const window_snapshot &bg = deleted_windows::seen.back();
    EXPECT_EQ(bg.x, 1);
    EXPECT_EQ(bg.y, 7);
    EXPECT_EQ(bg.width, 78);
    EXPECT_EQ(bg.height, 15);
    EXPECT_EQ(bg.border, wn_border_none);
    EXPECT_EQ(wn_border_attr_active, 1);
    EXPECT_EQ(wn_border_attr_inactive, 3);
    EXPECT_EQ(wn_tile_title_attr, 3);
}

struct memory_case {
    std::uint64_t free_bytes;
    bool passes;
};
class MemoryCheck : public ::testing::TestWithParam<memory_case> {};

// The stream stands at its end after the program's writes. Rewinding is also what C requires
// between writing to a stream and reading from it.
std::string read_all(std::FILE *f) {
    std::rewind(f);
    std::string s;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// The limit itself fails: 200000 is refused and 200001 passes. A pass must print nothing, and a
// refusal must name the exact byte count before the error.
TEST_P(MemoryCheck, OnlyMoreThan200000BytesPass) {
    std::FILE *out = std::tmpfile();
    EXPECT_EQ(enough_memory(GetParam().free_bytes, out), GetParam().passes);
    const std::string text = read_all(out);
    std::fclose(out);
    if (GetParam().passes) {
        EXPECT_EQ(text, "");
    } else {
        EXPECT_EQ(text, "Free System Core Memory(After Ambrel Is Allocated): " + std::to_string(GetParam().free_bytes) +
                            "\n\nAmbrel v1.0\nAmbrel Error: Not Enough Free Memory. 200K Core Required.\n");
    }
}
// The largest case does not fit in 32 bits; taken as a signed 32-bit number it would be -589934592
// and be refused. The test names come from the byte count alone, so two cases with the same count
// would clash.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryCheck,
                         ::testing::Values(memory_case{200000, false}, memory_case{200001, true},
                                           memory_case{0, false}, memory_case{199999, false},
                                           memory_case{8000000000ull, true}),
                         [](const auto &info) { return std::to_string(info.param.free_bytes) + "_bytes_free"; });

TEST(InteractiveMain, MissingConfigDatEndsWithItsMessageAndStatusOne) {
    temp_bbs bbs;
    const std::string here = std::filesystem::current_path().string();
    // interactive_main takes no path, so the test moves into a directory without Config.dat. The
    // working directory belongs to the whole process and must be set back for the tests that
    // follow.
    ASSERT_EQ(chdir(bbs.root.c_str()), 0);
    std::FILE *out = std::tmpfile();
    const int status = interactive_main(out);
    const std::string text = read_all(out);
    std::fclose(out);
    ASSERT_EQ(chdir(here.c_str()), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(text, "\nAmbrel v1.0\nAmbrel Error: Data File Config.dat not found.\n");
    EXPECT_NE(dev_current(), dev_backend::terminal) << "the terminal was never taken";
}

}  // namespace
