// The BBS's CP437 text as UTF-8: bytes 0x80-0xFF become their Unicode
// characters through the device layer's CP437 table; bytes below 0x80 stay
// as they are (for JSON, which escapes the control bytes itself).
#pragma once

#include <string>
#include <string_view>

std::string cp437_to_utf8(std::string_view cp437);

// The same as a terminal is to show it: the control positions 0x01-0x1F and
// 0x7F become their CP437 characters as well, so that text from the BBS's
// files (a caller's typing, a hostile list) cannot move the cursor, clear
// the screen or set the window title.
std::string cp437_to_shown_utf8(std::string_view cp437);
// Rows of a list for a UTF-8 list file: as cp437_to_shown_utf8, with each
// line end "\n" kept.
std::string cp437_rows_to_shown_utf8(std::string_view cp437);

// Text from the command line (UTF-8) as the BBS's CP437 bytes: characters
// become their CP437 byte or closest form (charset/text_charset.h), others
// "?"; bytes that are no UTF-8 pass through as they are (taken as CP437
// already).
std::string utf8_to_cp437(std::string_view utf8);
