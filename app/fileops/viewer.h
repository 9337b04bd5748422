// The scrolling viewer of text reports and archive listings (each held in a
// temporary stream, platform/temp_stream.h, while it is shown).
#pragma once

#include <cstdint>
#include <cstdio>

// Viewer kinds: where its window stands and what its bottom border says.
constexpr int16_t viewer_archive = 1;   // archive listing
constexpr int16_t viewer_search = 2;    // description search, file find
constexpr int16_t viewer_new_files = 3; // new-file scan
constexpr int16_t viewer_scan = 4;      // the virus scan's findings

// The most lines the viewer keeps: the last ones of a longer text.
constexpr int viewer_line_limit = 300;

// Shows the text of an open stream (read from its start, at most 79
// characters to a line) in the viewer window of the kind, and lets the
// operator browse it until Esc, Q or q. Returns at once for a null stream.
void show_text_file(std::FILE *stream, int16_t kind);
