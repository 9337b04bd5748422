// The extended-description dialogs of the field editor.
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/ext_lookup.h"
#include "app/bbsdata/names.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/choice_box.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "app/dialogs/read_line.h"
#include "app/fileops/field_editor.h"
#include "platform/file.h"
#include "window/window.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t text_buffer_size = 10240;
constexpr int max_lines = 10;
constexpr int16_t line_length = 59;

int16_t open_box(int16_t rows, int16_t x, int16_t y, int16_t height, const char *tile_title) {
    const int16_t w = wn_createw({.vs_rows = rows, .vs_cols = 80, .x = x, .y = y, .height = height,
                                  .width = 76, .tile_title = tile_title});
    wn_openw(w);
    return w;
}

// Carries out one change of the area's .EXT file at once; true when it was
// made, else the operator has been told.
bool apply_ext_change(const config_record &config, const change_plan &plan) {
    const plan_result result = apply_plan_waiting(config, plan);
    report_plan_failures(plan, result, true);
    return result.item_ok(plan, 0);
}

// Asks for a new text and, when the operator saves it, puts it in place of
// every old entry of the name; the flag follows only a successful write.
void enter_and_save(const config_record &config, file_record *record, directory_record *areas, int16_t area,
                    int16_t area_count) {
    std::vector<char> buffer(text_buffer_size);
    uint16_t length = 0;
    if (enter_extended_description(buffer.data(), &length, areas, area_count) != read_line_entered) return;
    change_plan plan(areas, area_count);
    plan_put_ext(plan, 0, 0, area, std::string(record->filename()), std::string(buffer.data(), length));
    if (apply_ext_change(config, plan)) record->set_extended_description(true);
}

}  // namespace

void edit_extended_description(const config_record &config, file_record *record, directory_record *areas,
                               int16_t area, int16_t area_count) {
    const std::string path = area_ext_path(config, areas[area]);
    // The entry of the file's name as the change dialog compares names: by
    // padded form, so that a record whose name is not stored in padded form
    // still finds its entry.
    bool opened = false;
    std::optional<std::string> text = ext_find_same_file(config, record->filename(), areas[area], &opened);
    if (!opened) {
        write_failure_box(path);  // there, but it may not be changed
        return;
    }
    if (!text) {
        enter_and_save(config, record, areas, area, area_count);
        return;
    }
    const int16_t shown = open_box(11, 2, 13, 11, " Current Extended Description ");
    vs_printstr(shown, 0, 4, 0, text->c_str());
    int16_t options;
    const int16_t choice = choice_box({.tile_title = " Select Option / ESC To Abort ", .height = 3, .colour = 4,
                                       .areas = areas, .area_count = area_count},
                                      {" Delete Extended Description?", " Replace Extended Description?"}, &options);
    if (choice == 0) {
        change_plan plan(areas, area_count);
        plan_remove_ext(plan, 0, 0, area, std::string(record->filename()));
        if (apply_ext_change(config, plan)) record->set_extended_description(false);
    } else if (choice == 1) {
        enter_and_save(config, record, areas, area, area_count);
    }
    wn_delw(options);
    wn_delw(shown);
}

int16_t enter_extended_description(char *buffer, uint16_t *length, directory_record *areas, int16_t area_count) {
    std::size_t used = 0;
    const int16_t input = open_box(10, 2, 1, 10, " Key New Description / ESC To Abort / Blank Line To End ");
    for (int line = 0; line < max_lines; ++line) {
        if (line > 0) vs_printstr(input, 0, 15, 0, "\n");
        char text[line_length + 1] = {};
        if (read_line(text, line_length, 0) == read_line_cancelled) break;
        const std::string entered = std::string(text) + "\r\n";
        entered.copy(buffer + used, entered.size());
        used += entered.size();
    }
    *length = static_cast<uint16_t>(used);
    wn_delw(input);

    const int16_t preview = open_box(11, 2, 13, 11, " New Extended Description ");
    vs_printstr(preview, 0, 4, 0, std::string(buffer, used).c_str());
    int16_t options;
    const int16_t choice = choice_box({.colour = 4, .areas = areas, .area_count = area_count},
                                      {" Save New Extended Description", " Don't Save Extended Description"},
                                      &options);
    wn_delw(options);
    wn_delw(preview);
    return choice == 0 ? read_line_entered : read_line_cancelled;
}
