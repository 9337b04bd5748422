// A box of a few choices, one to a row (Upload or Skip, Delete or Replace,
// the sort orders), run through the pick list with its ends wrapping. The
// box is left open for the caller, which may keep it on the screen while
// the chosen action runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct directory_record;

// Where the box stands and how its list behaves.
struct choice_box_options {
    const char *tile_title = nullptr;  // on the bottom border; not copied, so it outlives the box
    int16_t x = 2, y = 2, width = 76;  // the frame's corner and the interior's width
    int16_t height = 0;                // interior rows; 0: one per choice
    int16_t colour = 15;               // of rows given as plain text
    int16_t start = 0;                 // as pick_list_options::start
    bool clear = true;                 // the tags emptied before the first key
    const directory_record *areas = nullptr;  // for the N, S and F hot keys
    int16_t area_count = 0;
};

// A piece of a row's text in its colour; a row is its pieces one after another.
struct choice_text {
    std::string text;
    int16_t colour = 15;
};
using choice_row = std::vector<choice_text>;

// Opens the box (80 columns of virtual screen), prints the rows from its
// first line and runs the pick list over them. *window gets the box, which
// the caller deletes. Returns the chosen row's 0-based index or the pick
// list's -1 (Esc, Q).
int16_t choice_box(const choice_box_options &options, const std::vector<choice_row> &rows, int16_t *window);
// The same with each row one text in options.colour.
int16_t choice_box(const choice_box_options &options, std::initializer_list<const char *> rows, int16_t *window);
