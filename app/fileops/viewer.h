// The scrolling viewer of text reports and archive listings, and the
// temporary file that holds such a text while it is shown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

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

// A temporary file, created exclusively and removed from its directory at
// once, so nothing of it is left behind however the program ends; it lives as
// an open read-write stream until it goes out of scope.
struct stream_closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using temp_stream = std::unique_ptr<std::FILE, stream_closer>;
// A new temporary stream, or null when none could be made.
temp_stream open_temp_stream();
