// Area names in an area-list window.
#include "dialog_fixture.h"

#include "app/dialogs/area_names.h"

namespace {

using AreaNamesTest = DialogTest;

// Cells are pairs of character and attribute, so row 2 starts at byte (1 * 80 + 0) * 2 = 160. Zero
// characters are shown as underscores to tell cells never written from blanks that were printed.
TEST_F(AreaNamesTest, OneRowPerAreaAndNoScrollOnTheLast) {
    directory_record areas[3];
    areas[0].set_name("General Files");
    areas[1].set_name("Games");
    areas[2].set_name("Utilities");
    const int16_t w = wn_createw(3, 80, 1, 1, 1, 1, 3, 40, 0, wn_border_frame, nullptr, nullptr);
    print_area_names(areas, 3, w);
    const wn_tile_record &t = *wn_tile(w, 0);
    auto row = [&](int r) {
        std::string s;
        for (int c = 1; c <= 14; ++c) {
            const unsigned char ch = t.cells[size_t(((r - 1) * 80 + c - 1) * 2)];
            s += char(ch ? ch : '_');
        }
        return s;
    };
    EXPECT_EQ(row(1), " General Files");
    EXPECT_EQ(row(2), " Games________");
    EXPECT_EQ(row(3), " Utilities____") << "a line end on the last row would have scrolled it away";
    // Odd offsets are attributes: these two belong to columns 1 and 2 of the first row, the
    // leading blank and the first letter.
    EXPECT_EQ(t.cells[1], 0x0F);
    EXPECT_EQ(t.cells[3], 0x0F);
    EXPECT_EQ(t.cursor_row, 3);
}

// A line end or tab becomes one blank, so a name keeps its length: "Two\nLines" still takes nine
// columns after the leading blank.
TEST_F(AreaNamesTest, LineEndsAndTabsInNamesKeepOneRowPerArea) {
    directory_record areas[3];
    areas[0].set_name("Two\nLines");
    areas[1].set_name("Tab\tbed");
    areas[2].set_name("Last\n");
    const int16_t w = wn_createw(3, 80, 1, 1, 1, 1, 3, 40, 0, wn_border_frame, nullptr, nullptr);
    print_area_names(areas, 3, w);
    const wn_tile_record &t = *wn_tile(w, 0);
    auto row = [&](int r) {
        std::string s;
        for (int c = 1; c <= 10; ++c) s += char(t.cells[size_t(((r - 1) * 80 + c - 1) * 2)]);
        return s;
    };
    EXPECT_EQ(row(1), " Two Lines");
    EXPECT_EQ(row(2).substr(0, 8), " Tab bed");
    EXPECT_EQ(row(3).substr(0, 6), " Last ") << "nor does the last name scroll the list";
}

TEST_F(AreaNamesTest, SingleAreaHasNoLineEnd) {
    directory_record area;
    area.set_name("Only");
    const int16_t w = wn_createw(1, 80, 1, 1, 1, 1, 1, 40, 0, wn_border_frame, nullptr, nullptr);
    print_area_names(&area, 1, w);
    const wn_tile_record &t = *wn_tile(w, 0);
    EXPECT_EQ(t.cells[2], 'O');
    EXPECT_EQ(t.cursor_row, 1);
    // The blank is in column 1 and the four letters in 2 to 5, so the cursor rests in column 6 of
    // the same row.
    EXPECT_EQ(t.cursor_col, 6);
}

}  // namespace
