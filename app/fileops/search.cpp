/*
 * Asks for a search text or mask, has write_search_report fill a temporary stream with the
 * matches, then hands that stream to the viewer. The mode picks the prompt and is passed on to the
 * report writer. Each window is deleted before the next step takes the screen.
 */
#include "app/fileops/search.h"

#include "app/dialogs/read_line.h"
#include "app/fileops/viewer.h"
#include "platform/temp_stream.h"
#include "window/window.h"

namespace {

struct prompt_kind {
    const char *tile_title;
    int16_t max_length;
    int16_t empty_means_all;
};

// Indexed by mode, so the order must follow search_descriptions_mode (0) and find_by_mask_mode
// (1).
const prompt_kind prompts[2] = {
    {" Key String To Search For In Descriptions / ESC To Abort ", 60, 0},
    {" Key File Mask To Search For / ESC To Abort ", 12, 1},
};

}  // namespace

void search_areas(const config_record &config, const directory_record *areas, int16_t area_count, int16_t mode) {
    if (mode != search_descriptions_mode && mode != find_by_mask_mode) return;
    const prompt_kind &p = prompts[mode];
    const int16_t prompt = wn_createw({.vs_rows = 1, .vs_cols = 80, .x = 2, .y = 2, .height = 1, .width = 76,
                                       .tile_title = p.tile_title});
    // Opened before the prompt is shown, so a failure ends the search before anything is typed;
    // the window already exists by then and must be deleted.
    temp_stream report = open_temp_stream();
    if (!report) {
        wn_delw(prompt);
        return;
    }
    wn_openw(prompt);
    char what[read_line_buffer] = {};
    const int16_t got = read_line(what, p.max_length, p.empty_means_all);
    wn_delw(prompt);
    if (got == read_line_cancelled) return;

    const int16_t searching = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                          .width = 79});
    wn_openw(searching);
    vs_putscentred(searching, 0, " Searching ", 14, 0, 5);
    write_search_report(report.get(), config, areas, area_count, mode, what);
    // Pushes buffered text out before the viewer gets the same stream; C requires a flush or a
    // reposition between writing and reading.
    std::fflush(report.get());
    wn_delw(searching);
    show_text_file(report.get(), viewer_search);
}
