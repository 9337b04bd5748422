// " Any Key To Continue " boxes over the lower half of the screen, and the
// one-line notice.
#pragma once

#include <cstdint>

constexpr const char *any_key_title = " Any Key To Continue ";

// Creates and opens the box with title on its bottom border, prints text in
// colour 3 on 0 and waits for a key. The box stays open; returns its handle.
int16_t open_message_box(const char *title, const char *text);
// The same box, deleted after the key.
void message_box(const char *title, const char *text);
// The one-line notice " ANY KEY TO CONTINUE ": text in colour 15 on 0, one
// console character read, the window deleted.
void message_line(const char *text);
