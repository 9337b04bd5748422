// The description lists that sit beside files in download directories and on
// file echoes: FILES.BBS and DESCRIPT.ION, read from their bytes into
// entries, and written from records. Pure functions over bytes; the BBS's
// CP437 text passes through unchanged.
//
// FILES.BBS: a line per file, its name, blanks, its description; following
// lines that start with a blank (or tab), optionally followed by "|", carry
// the extended description, one line each. An empty line ends an entry.
// DESCRIPT.ION: a line per file, its name, a blank, its description; no
// extended description. In both a name holding a blank is written in double
// quotes ("long name.txt").
//
// Lines end in LF or CR LF; a Ctrl-Z at the very end is dropped. Blanks,
// tabs and CRs at the end of a line, and blanks before a description, are
// not part of it.
//
// Real lists put more on a name's line: sizes, dates and download counts
// before the description (app/cli/list_columns.h), which are skipped, the
// date kept; header, banner and separator lines, which are passed over. A
// plain reading takes every line as written, as the writers below write.
#pragma once

#include "app/cli/list_columns.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct list_entry {
    std::string name;                   // as written, quotes removed
    std::string description;
    std::vector<std::string> extended;  // FILES.BBS only
    std::size_t line = 0;               // 1-based line of the name
    std::optional<list_date> date;      // a date column before the description
    bool operator==(const list_entry &o) const {
        return name == o.name && description == o.description && extended == o.extended;
    }
};

struct list_contents {
    std::vector<list_entry> entries;    // in file order
    std::vector<std::size_t> rejected;  // lines that are no entry (1-based)
    std::vector<std::size_t> passed_over;  // header, banner and separator lines (1-based)
};

struct list_read_options {
    bool plain = false;        // every line as written: no columns, no separators
    std::size_t desc_column = 0;  // 1-based column where descriptions start; 0: the columns recognised
};

list_contents read_files_bbs(std::string_view bytes, const list_read_options &options = {});
list_contents read_descript_ion(std::string_view bytes, const list_read_options &options = {});

// The lines of one entry, each ended by CR LF; nothing when the name cannot
// be written so that a reader gets it back (empty, an LF in it, or both a
// blank and a double quote in it). An LF inside a description or an
// extended line is written as a blank. What a reader gives back, written and
// read again, is the same.
std::optional<std::string> files_bbs_entry(std::string_view name, std::string_view description,
                                           const std::vector<std::string> &extended);
std::optional<std::string> descript_ion_entry(std::string_view name, std::string_view description);
