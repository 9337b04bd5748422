/*
 * Holds the steps the menu reports share around the writing: keying in level and path, opening the
 * output file and wording the notices. ask_level_and_path comes first, and its path goes to
 * open_report_file, which returns the file or tells through bbs_file and errno why there is none.
 * The notice functions only build text; showing it is left to the caller.
 */
#include "app/menu_reports/report_prompts.h"

#include "app/bbsdata/bbs_file_set.h"
#include "app/dialogs/read_line.h"
#include "window/window.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {
int16_t open_prompt(int16_t y, const char *hint) {
    const int16_t w = wn_createw({.vs_rows = 1, .vs_cols = 80, .x = 2, .y = y, .height = 1, .width = 76,
                                  .tile_title = hint});
    wn_openw(w);
    return w;
}

std::string file_line(std::string_view what, std::string_view path, std::string_view problem) {
    std::string line(what);
    line += ' ';
    line += path;
    line += problem;
    return line;
}
}  // namespace

// On false, path is unchanged, but level may already hold the keyed value, since it is set before
// the path prompt.
bool ask_level_and_path(int &level, std::string &path) {
    const int16_t level_prompt = open_prompt(2, " Key SL Value / ESC To Abort ");
    char level_text[4];
    if (read_line(level_text, 3, 0) == read_line_cancelled) {
        wn_delw(level_prompt);
        return false;
    }
    // Three characters hold no number beyond the range of int.
    level = std::atoi(level_text);

    const int16_t path_prompt = open_prompt(6, " Key Path And/Or Filename for List  / ESC To Abort ");
    char path_text[61];
    // Kept as a flag so that both prompts are closed on either outcome.
    const bool entered = read_line(path_text, 60, 0) != read_line_cancelled;
    wn_delw(path_prompt);
    wn_delw(level_prompt);
    if (entered) path = path_text;
    return entered;
}

std::string not_created_line(std::string_view what, std::string_view path) {
    return file_line(what, path, " Could Not Be Created");
}

std::string bbs_file_line(std::string_view what, std::string_view path, std::string_view bbs_file) {
    return file_line(what, path, std::string(" Is The BBS File ") + std::string(bbs_file));
}

pf_file open_report_file(const std::string &path, const config_record &config, const directory_record *areas,
                         int16_t area_count, std::string *bbs_file) {
    // A negative count gives an empty table.
    const std::vector<directory_record> table(areas, areas + std::max<int16_t>(area_count, 0));
    list_file opened = open_list_file(path, config, table);
    *bbs_file = opened.bbs_file.value_or(std::string());
    // Set after the string assignment, whose allocation could change errno.
    errno = opened.error;
    return std::move(opened.file);
}

std::string not_written_line(std::string_view what, std::string_view path) {
    return file_line(what, path, " Could Not Be Written Completely");
}
