/*
 * Prompts for one field of a file record and puts the answer into the record in memory; writing
 * that record back is left to the caller. File name and description share one prompt box, while
 * the extended description goes to edit_extended_description, which changes the .EXT file itself.
 * The prompt runs with wn_default_scroll at 0, and every way out sets it to 2.
 */
#include "app/fileops/field_editor.h"

#include "app/bbsdata/names.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/read_line.h"
#include "window/window.h"

#include <string>
#include <vector>

namespace {

constexpr char invalid_name_text[] = "\n\n\n                               Invalid File Name";

// The lines of a text whose lines end CR LF (a last one may lack it).
std::vector<std::string> lines_of(std::string_view text) {
    // "A" CR LF "B" gives two lines; "A" CR LF gives one, because nothing is left once the line
    // end is removed. Empty text gives none.
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return lines;
}

}  // namespace

int16_t edit_file_field(const config_record &config, file_record *record, int16_t which, int16_t upload_form,
                        directory_record *areas, int16_t area, int16_t area_count, std::string_view initial,
                        std::string_view shown_above) {
    wn_default_scroll = 0;
    if (which == 2) {
        edit_extended_description(config, record, areas, area, area_count);
        wn_default_scroll = 2;
        return read_line_entered;
    }
    const std::vector<std::string> above = lines_of(shown_above);
    // Three rows for the prompt plus one for each line above it: two lines make 5.
    const int16_t rows = int16_t(3 + above.size());
    const int16_t box = upload_form ? wn_createw({.vs_rows = rows, .vs_cols = 80, .x = 2, .y = 7, .height = rows,
                                                  .width = 76, .tile_title = " Key New Description "})
                                    : wn_createw({.vs_rows = 3, .vs_cols = 80, .x = 2, .y = 2, .height = 3,
                                                  .width = 76, .tile_title = " Key Replacement "});
    wn_openw(box);
    char text[60] = {};
    int16_t got;
    if (which == 0) {
        vs_printstr(box, 0, 4, 0, "Enter New Filename:\n");
        // Twelve characters hold a full 8.3 name such as FILENAME.EXT.
        got = read_line(text, 12, 0);
    } else {
        for (const std::string &line : above) vs_printstr(box, 0, 15, 0, (line + "\n").c_str());
        vs_printstr(box, 0, 4, 0, "Enter New Description:\n");
        got = read_line(text, 58, 0, initial);
    }
    if (got == read_line_cancelled) {
        wn_delw(box);
        wn_default_scroll = 2;
        return read_line_cancelled;
    }
    if (which == 0 && !plain_dos_name(text)) {
        // A name that reaches outside the area's directory is not taken.
        wn_delw(box);
        message_box(any_key_title, invalid_name_text);
        wn_default_scroll = 2;
        return read_line_cancelled;
    }
    // Stored in padded form; change_info.cpp compares old and new names in that form, so retyping
    // the same name is no rename.
    if (which == 0)
        record->set_filename(padded_form(text));
    else
        record->set_description(text);
    wn_delw(box);
    wn_default_scroll = 2;
    return read_line_entered;
}
