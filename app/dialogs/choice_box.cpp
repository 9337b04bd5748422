#include "app/dialogs/choice_box.h"

#include "app/dialogs/pick_list.h"
#include "window/window.h"

int16_t choice_box(const choice_box_options &options, const std::vector<choice_row> &rows, int16_t *window) {
    const int16_t count = int16_t(rows.size());
    const int16_t height = options.height > 0 ? options.height : count;
    const int16_t box = wn_createw({.vs_rows = height, .vs_cols = 80, .x = options.x, .y = options.y,
                                    .height = height, .width = options.width, .tile_title = options.tile_title});
    *window = box;
    wn_openw(box);
    // Each row ends with a line feed in its last piece's colour, but the
    // last: a feed there would scroll a box with no row to spare.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t p = 0; p < rows[r].size(); ++p) {
            std::string text = rows[r][p].text;
            if (p + 1 == rows[r].size() && r + 1 < rows.size()) text += '\n';
            vs_printstr(box, 0, rows[r][p].colour, 0, text.c_str());
        }
    return pick_list(box, {.count = count, .start = options.start, .wrap = true, .click_picks = true, .clear = options.clear,
                           .areas = options.areas, .area_count = options.area_count});
}

int16_t choice_box(const choice_box_options &options, std::initializer_list<const char *> rows, int16_t *window) {
    std::vector<choice_row> plain;
    for (const char *row : rows) plain.push_back({{row, options.colour}});
    return choice_box(options, plain, window);
}
