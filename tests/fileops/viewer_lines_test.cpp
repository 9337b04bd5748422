// The viewer writes only the lines that stay in its virtual screen: its
// screen ends as if every line had been printed into it one by one, for a
// search of many hits and for any text.
#include "tests/dialogs/dialog_fixture.h"

#include "tests/fileops/search_bbs.h"

#include "app/fileops/search.h"
#include "app/fileops/viewer.h"
#include "platform/temp_stream.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace {

class ViewerLines : public DialogTest {
protected:
    // The cells of a virtual screen of `rows` x 80 after every line the
    // viewer reads of the stream was printed into it with vs_printstr.
    static std::vector<unsigned char> printed_one_by_one(std::FILE *stream, int rows) {
        const int16_t w =
            wn_createw({.vs_rows = int16_t(rows), .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 79});
        wn_openw(w);
        std::rewind(stream);
        char line[80];
        while (std::fgets(line, sizeof line, stream)) vs_printstr(w, 0, 12, 0, line);
        const wn_tile_record &t = *wn_tile(w, 0);
        std::vector<unsigned char> cells(t.cells, t.cells + size_t(rows) * 80 * 2);
        wn_delw(w);
        deleted_windows::seen.pop_back();
        return cells;
    }
    static const window_snapshot *viewer() {
        for (const window_snapshot &w : deleted_windows::seen)
            if (w.tile_title == " 300 Line Limit: Keys To View / ESC To Abort") return &w;
        return nullptr;
    }
};

TEST_F(ViewerLines, SearchWithManyHitsEndsAsEveryLinePrinted) {
    std::vector<fixture_area> fixture;
    for (int a = 0; a < 3; ++a) {
        char name[16], filename[8];
        std::snprintf(name, sizeof name, "Area %d", a);
        std::snprintf(filename, sizeof filename, "AREA%d", a);
        fixture_area area{name, filename};
        for (int i = 0; i < 250; ++i) {
            char file[16], description[100];
            std::snprintf(file, sizeof file, "F%d_%d.ZIP", a, i);
            const std::string filler(size_t(i % 70), 'x');
            std::snprintf(description, sizeof description, "Zipped %s number %d", filler.c_str(), i);
            area.files.push_back({file, description});
        }
        fixture.push_back(area);
    }
    search_bbs bbs(fixture);
    headless_push_text("zip\r");
    headless_push_keys({key::end, key::up, key::up, key::right, key::esc});
    search_areas(bbs.config, bbs.areas.data(), bbs.count(), search_descriptions_mode);
    ASSERT_NE(viewer(), nullptr);
    const window_snapshot kept = *viewer();  // printing below records windows too
    const window_snapshot *shown = &kept;
    EXPECT_EQ(shown->vs_rows, 301);

    // The same report, written afresh, printed line by line.
    temp_stream report = open_temp_stream();
    write_search_report(report.get(), bbs.config, bbs.areas.data(), bbs.count(), search_descriptions_mode, "zip");
    std::fflush(report.get());
    EXPECT_TRUE(shown->cells == printed_one_by_one(report.get(), 301));
    EXPECT_EQ(shown->view_row, 291) << "End, then Up twice within the last page";
    EXPECT_EQ(shown->view_col, 2);
    EXPECT_NE(shown->text(300).find("NUMBER 249"), std::string::npos) << shown->text(300);
}

// Lines longer than a read (a row and a half), tabs, a carriage return, a
// NUL inside a line, a last line without its end: more than the limit.
TEST_F(ViewerLines, AnyTextEndsAsEveryLinePrinted) {
    for (int lines : {5, 299, 300, 301, 420}) {
        temp_stream s = open_temp_stream();
        for (int i = 1; i <= lines; ++i) {
            switch (i % 5) {
                case 0: std::fprintf(s.get(), "%d %s\n", i, std::string(size_t(100 + i % 40), 'L').c_str()); break;
                case 1: std::fprintf(s.get(), "\t%d\ttabbed\t\t\tline\r\n", i); break;
                case 2:
                    std::fputs("before", s.get());
                    std::fputc(0, s.get());
                    std::fprintf(s.get(), "after %d\n", i);
                    break;
                default: std::fprintf(s.get(), "line %d\n", i); break;
            }
        }
        std::fputs("the end without a line end", s.get());
        std::fflush(s.get());
        int pieces = 0;
        {
            std::rewind(s.get());
            char line[80];
            while (std::fgets(line, sizeof line, s.get())) ++pieces;
        }
        const int rows = std::min(pieces, 300) + 1;
        headless_push_keys({key::pgdn, key::esc});
        show_text_file(s.get(), viewer_search);
        ASSERT_NE(viewer(), nullptr);
        // A copy: printing one by one records windows of its own, which may
        // move the recorded ones.
        const window_snapshot shown = *viewer();
        EXPECT_EQ(shown.vs_rows, rows);
        EXPECT_TRUE(shown.cells == printed_one_by_one(s.get(), rows)) << lines << " lines";
        deleted_windows::seen.clear();
    }
}

}  // namespace
