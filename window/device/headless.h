// The headless backend, for tests: video memory is the screen, keys come
// from a script. Nothing but tests and fuzz targets uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "window/device/device.h"

// Video memory only, keys from a script. Resets the whole device state (video
// memory blank, cursor home, mode 3, script empty).
void dev_open_headless();

// Keys to deliver, the screen as text. Key words for kb_getkey; the console reads deliver the same keys as
// characters (an extended key as 0 and its scan code).
void headless_push_key(uint16_t key_word);
void headless_push_keys(const std::vector<uint16_t> &keys);
// Each byte as the key that types it ("\n" and "\r" as Enter, "\b" as
// Backspace, "\t" as Tab, "\x1b" as Esc, bytes 0x80-0xFF as CP437 characters).
void headless_push_text(const std::string &text);
// A mouse event, delivered to kb_getevent as key::mouse (and dropped by the
// key-only reads). Taken as it is: clicks says whether it is the second
// press of a double click.
void headless_push_mouse(const mouse_event &event);
// The operator doing nothing for a while: a wait with a time limit
// (kb_getevent_within) ends with nothing; other reads pass over it.
void headless_push_pause();
// Counts only keys and mouse events, not size changes or pauses.
size_t headless_keys_left();
// A size change at this point of the script: from here on the screen is too
// small (true) or large enough again (false), as when a terminal is resized.
// While it is too small keys are dropped, except Esc and Q (see kb_getkey).
void headless_push_too_small(bool too_small);
// The video mode v_getmode reports (3 unless set; 7 for a monochrome screen).
void headless_set_video_mode(uint8_t mode);
// When the script runs dry, kb_getkey/con_getch return this (default Esc),
// so a test never hangs.
void headless_set_exhausted_key(uint16_t key_word);
// 25 lines of 80 characters, CP437 bytes as they are (0 shown as blank).
std::vector<std::string> headless_screen_text();
// One line of attributes as two upper-case hex digits per cell.
std::string headless_attr_line(int row0);
// Hardware cursor as set last (0-based; a parked cursor shows its position
// off the screen) and whether its shape is a visible one (start line without
// bit 5).
void headless_cursor(int *col, int *row, bool *visible);
