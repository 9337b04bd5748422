// The progress windows of the report by dates and of the master list from the
// menu end as if every line had been echoed into them one by one, whatever
// the number of lines.
#include "tests/reports/menu_fixture.h"

#include "app/menu_reports/master_list_menu.h"
#include "app/menu_reports/report_by_dates.h"
#include "window/device/headless.h"

namespace {

const char *const progress_title = " Generating File / Any Key To Interrupt ";

class ProgressEcho : public DialogTest {
protected:
    menu_bbs bbs;
    std::string list = bbs.path("out.txt");

    void SetUp() override {
        DialogTest::SetUp();
        // Enough lines to scroll the 11 rows many times; descriptions that
        // fill a row of the master list and wrap it; percent signs.
        for (int a = 0; a < 3; ++a) {
            directory_record &area = bbs.add_area("Area " + std::to_string(a) + " 100%", "AREA" + std::to_string(a), 0);
            std::vector<file_record> records;
            for (int i = 0; i < 40 + 37 * a; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "F%03d%03d .ZIP", a, i);
                const std::string description = std::string(size_t(10 + (i * 7) % 50), char('a' + i % 26)) + " %s";
                records.push_back(menu_bbs::record(name, description,
                                                   uint32_t(i * 900), "01/0" + std::to_string(1 + i % 9) + "/96",
                                                   uint16_t(i), uint32_t(1000 - i)));
            }
            bbs.write_dir(area, records);
            bbs.put_file(area, std::string(name_of(records[0])));
        }
    }
    static std::string name_of(const file_record &r) {
        std::string n(r.filename());
        n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
        return n;
    }
    // The cells of an 11 x 80 virtual screen into which each line was printed
    // with its own vs_printstr.
    static std::vector<unsigned char> printed_one_by_one(const std::vector<std::string> &lines) {
        const int16_t w = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 79});
        wn_openw(w);
        for (const std::string &line : lines) vs_printstr(w, 0, 15, 0, line.c_str());
        const wn_tile_record &t = *wn_tile(w, 0);
        std::vector<unsigned char> cells(t.cells, t.cells + 11 * 80 * 2);
        wn_delw(w);
        return cells;
    }
    static std::vector<std::string> lines_of(const std::string &text) {
        std::vector<std::string> v;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            const size_t next = end == std::string::npos ? text.size() : end + 1;
            v.push_back(text.substr(at, next - at));
            at = next;
        }
        return v;
    }
    int16_t count() const { return int16_t(bbs.areas.size()); }
};

TEST_F(ProgressEcho, ReportByDatesEndsWithTheRowsOfEveryLineEchoed) {
    headless_push_text("255\r" + list + "\r");
    report_by_dates(bbs.config, bbs.areas.data(), count());
    ASSERT_NE(deleted_window(progress_title), nullptr);
    // A copy: printing one by one records windows of its own, which may move
    // the recorded ones.
    const window_snapshot progress_shown = *deleted_window(progress_title);
    const window_snapshot *progress = &progress_shown;
    // What was echoed: every line of the report, the rules 62 wide.
    std::vector<std::string> echoed = lines_of(menu_bbs::read(list));
    ASSERT_GT(echoed.size(), 200u);
    for (std::string &line : echoed)
        if (line == std::string(64, '=') + "\n") line = std::string(62, '=') + "\n";
    EXPECT_TRUE(progress->cells == printed_one_by_one(echoed));
    EXPECT_NE(progress->text(10).find("Name:F002"), std::string::npos) << progress->text(10);
}

TEST_F(ProgressEcho, MasterListEndsWithTheRowsOfEveryLineEchoed) {
    headless_push_text("255\r" + list + "\r");
    master_list_interactive(bbs.config, bbs.areas.data(), count());
    ASSERT_NE(deleted_window(progress_title), nullptr);
    // A copy: printing one by one records windows of its own, which may move
    // the recorded ones.
    const window_snapshot progress_shown = *deleted_window(progress_title);
    const window_snapshot *progress = &progress_shown;
    // Echoed: every row but the first (the BBS name) and the total line.
    const std::string text = menu_bbs::read(list);
    const size_t from = text.find("\n\n") + 2, to = text.rfind("\nTotal Number");
    ASSERT_NE(to, std::string::npos);
    const std::vector<std::string> echoed = lines_of(text.substr(from, to - from));
    ASSERT_GT(echoed.size(), 200u);
    EXPECT_TRUE(progress->cells == printed_one_by_one(echoed));
}

}  // namespace
