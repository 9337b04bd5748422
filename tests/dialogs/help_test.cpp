// The F1 help window.
#include "dialog_fixture.h"

#include "app/dialogs/pick_list.h"
#include "window/device/headless.h"

namespace {

using HelpTest = DialogTest;

// Two identical keys are queued and show_help takes one, so a help that read on for a second key
// would leave none. The window is gone when the call returns. Its position, text and colours are
// therefore read from the snapshot in deleted_windows::seen.
TEST_F(HelpTest, FifteenLinesInRedWithoutScrollBarsUntilAnyKey) {
    const std::string before = screen_copy();
    headless_push_keys({key::a, key::a});
    show_help();
    EXPECT_EQ(headless_keys_left(), 1u) << "one key ends the help";
    EXPECT_EQ(screen_copy(), before);
    EXPECT_EQ(wn_default_scroll, 2) << "the default scroll bars are set back";
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    const window_snapshot &h = deleted_windows::seen[0];
    EXPECT_EQ(h.x, 15);
    EXPECT_EQ(h.y, 5);
    EXPECT_EQ(h.width, 50);
    EXPECT_EQ(h.height, 15);
    EXPECT_EQ(h.vs_rows, 15);
    EXPECT_EQ(h.vs_cols, 80);
    EXPECT_EQ(h.border, wn_border_frame);
    EXPECT_EQ(h.scroll_tracks, 0);
    EXPECT_EQ(h.tile_title, " ANY Key To Return ");
    const char *lines[] = {
        "    (D)os Shell",
        "    Enter Key To Select",
        "    Arrow Keys To Scroll Window Line By Line",
        "    ESC / (Q)uit    = Return To Main Menu",
        "    DEL             = Close File Listing Window",
        "    <PgUp>,<PgDn>   = Scroll Window A Page",
        "    <Home>          = Top Of Window",
        "    <End>           = Bottom Of Window",
        "    <Space>         = Tag/UnTag Individually",
        "    (N)ew File Scan = Search For New Files",
        "    (S)earch        = Search File Descriptions",
        "    (F)ind A File   = Find A File ( Mask )",
        "    (T)ag           = Tag All",
        "    (U)n-Tag        = Un-Tag All",
        "    (V)iew Archive  = View Archive Contents",
    };
    // Rows count from 1 and the array from 0, so row 3 is compared with lines[2]. The text is read
    // just as far as the expected line reaches. Column 5 is the first letter after the four blanks
    // of indentation.
    for (int r = 1; r <= 15; ++r) {
        const std::string want = lines[r - 1];
        EXPECT_EQ(h.text(r, 1, int(want.size())), want) << "line " << r;
        EXPECT_EQ(h.attr(5, r), 0x04) << "line " << r;
    }
    EXPECT_EQ(h.attr(45, 3), 0x04) << "the blank that ends line 3 is written too";
    EXPECT_EQ(h.attr(46, 3), 0x0F) << "nothing behind it";
}

}  // namespace
