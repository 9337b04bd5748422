/*
 * Asks for a limiting date, writes the new files report for it to a temporary stream and shows
 * that stream in the viewer. A cancelled prompt and a date that cannot be read end the scan alike,
 * before a stream or search window exists.
 */
#include "app/fileops/new_files.h"

#include "app/dialogs/read_line.h"
#include "app/fileops/viewer.h"
#include "platform/temp_stream.h"
#include "window/window.h"

int16_t enter_limiting_date(std::uint32_t *out) {
    const std::string today = date_text(pf_local_date());
    const int16_t prompt = wn_createw({.vs_rows = 2, .vs_cols = 80, .x = 2, .y = 2, .height = 2, .width = 76,
                                       .tile_title = " Enter new limiting date in the format: MM/DD/YY: / <CR> = Current Date "});
    wn_openw(prompt);
    vs_printf(prompt, 0, 12, 0, "Current limiting date = %s\n", today.c_str());
    char typed[read_line_buffer] = {};
    const int16_t got = read_line(typed, 8, 1);
    wn_delw(prompt);
    if (got == read_line_cancelled) return read_line_cancelled;
    // "*.*" stands for today's date, which then passes through the same parser as typed text.
    const std::string_view text = std::string_view(typed) == "*.*" ? std::string_view(today) : typed;
    const std::optional<pf_date> date = read_limiting_date(text);
    // The caller's value stays untouched when the date is not understood.
    if (!date) return read_line_cancelled;
    *out = start_of_day(*date);
    return read_line_entered;
}

void new_file_scan(const config_record &config, const directory_record *areas, int16_t area_count) {
    std::uint32_t limit = 0;
    if (enter_limiting_date(&limit) == read_line_cancelled) return;
    // Opened before the window, so a failure here leaves no window to delete.
    temp_stream report = open_temp_stream();
    if (!report) return;
    const int16_t searching = wn_createw({.vs_rows = 10, .vs_cols = 80, .x = 2, .y = 8, .height = 10,
                                          .width = 76});
    wn_openw(searching);
    vs_putscentred(searching, 0, " Searching ", 14, 0, 5);
    write_new_files_report(report.get(), config, areas, area_count, limit);
    // Pushes buffered report text out to the file before the viewer is given the stream.
    std::fflush(report.get());
    show_text_file(report.get(), viewer_new_files);
    report.reset();
    wn_delw(searching);
}
