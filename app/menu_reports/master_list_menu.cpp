/*
 * Asks for a level and a path, creates the list file and has write_master_list stream the master
 * list into it. Two windows follow the work through callbacks: the upper one gets the area names,
 * the lower one the rows as they are written. A third callback polls for the key that interrupts
 * the run. Once the windows are open, every way out goes through finish, which closes them before
 * it shows a notice.
 */
#include "app/menu_reports/master_list_menu.h"

#include "app/dialogs/notice.h"
#include "app/dialogs/progress_echo.h"
#include "app/reports/master_list.h"
#include "app/menu_reports/report_prompts.h"
#include "platform/file.h"
#include "window/window.h"

#include <algorithm>
#include <string>
#include <vector>

void master_list_interactive(const config_record &config, directory_record *areas, int16_t area_count) {
    int level = 0;
    std::string path;
    if (!ask_level_and_path(level, path)) return;

    // No areas still give one row, and 25 give 10, the window's height.
    const int16_t name_rows = static_cast<int16_t>(std::clamp<int>(area_count, 1, 10));
    const int16_t names = wn_createw({.vs_rows = name_rows, .vs_cols = 80, .x = 1, .y = 1, .height = 10,
                                      .width = 79, .tile_title = " Generate Master File List "});
    wn_openw(names);
    // Shared window setting: finish sets it to 2, so a return that skips finish would leave it at
    // 0.
    wn_default_scroll = 0;
    const int16_t progress = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                         .width = 79,
                                         .tile_title = " Generating File / Any Key To Interrupt "});
    wn_openw(progress);

    auto finish = [&](const std::string &notice) {
        wn_delw(names);
        wn_delw(progress);
        wn_default_scroll = 2;
        if (!notice.empty()) show_notice(notice);
    };

    std::string bbs_file;
    pf_file file = open_report_file(path, config, areas, area_count, &bbs_file);
    if (!bbs_file.empty()) {
        finish(bbs_file_line("List File", path, bbs_file));
        return;
    }
    if (!file) {
        finish(not_created_line("List File", path));
        return;
    }
    pf_text_writer out(std::move(file));
    const std::vector<directory_record> table(areas, areas + std::max<int16_t>(area_count, 0));
    master_list_options options;
    options.list_unreadable_areas = false;
    options.on_area = [&](int i) {
        std::string line = " ";
        line += table[static_cast<std::size_t>(i)].name();
        if (i + 1 < static_cast<int>(table.size())) line += '\n';
        vs_printstr(names, 0, 15, 0, line.c_str());
    };
    progress_echo echo(progress);
    options.on_row = [&](std::string_view row) { echo(row); };
    options.stop_requested = interrupt_key_pressed;
    write_master_list(out, config, table, level, options);
    // Must come before finish, which deletes the window the echo writes to.
    echo.flush();
    finish(out.finish() ? std::string() : not_written_line("List File", path));
}
