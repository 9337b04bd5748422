// Maps the cleaned lines of a description file to a file record's fields:
// the one-line description and the extended description, the latter in the
// form change information writes to the area's .EXT file.
#pragma once

#include "charset/text_charset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record's description field holds 58 characters; a longer line is cut
// at a blank found among its last desc_cut_window characters, else hard.
constexpr std::size_t desc_field_chars = 58;
constexpr std::size_t desc_cut_window = 15;
// The extended description: at most 10 lines of at most 59 characters,
// each ending CR LF.
constexpr std::size_t ext_line_chars = 59;
constexpr std::size_t ext_max_lines = 10;

struct desc_fields {
    // The first line that holds a letter or a digit, trimmed, each run of
    // blanks made one, cut to desc_field_chars. Never empty.
    std::string description;
    // What the description had no room for, then the lines after it
    // without the leading and trailing blank ones; lines longer than
    // ext_line_chars wrapped at a blank (hard where none is), lines past
    // ext_max_lines dropped; each line followed by CR LF. Empty when
    // nothing follows the description. These are the bytes for the .EXT
    // entry's text.
    std::string extended;
    // The lines (as wrapped) past ext_max_lines that were dropped.
    std::size_t cut_lines = 0;
    // Characters of the file that have no CP437 form (stored as "?").
    std::vector<unconverted_char> unconverted;
};

// Nothing when no line holds a letter or a digit (the file counts as none).
std::optional<desc_fields> map_desc_lines(const std::vector<std::string> &lines);

// How a description file is read: the character set it is written in, and
// whether its colour codes are taken out (app/bbsdata/colour_codes.h).
struct desc_reading {
    text_charset charset = text_charset::cp437;
    bool strip_codes = false;
};

// The fields of a description file's raw bytes: made CP437, its codes taken
// out when asked, then clean_desc_text, then map_desc_lines.
std::optional<desc_fields> desc_fields_of(std::string_view raw, const desc_reading &reading = {});
