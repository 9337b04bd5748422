// Turns a description file's raw bytes into plain lines of the BBS's own
// character set (CP437): what follows the first Ctrl-Z and a SAUCE record
// are dropped, ANSI escape sequences removed, CR LF, LF and CR all end a
// line, tabs become blanks up to the next multiple of 8 columns, every other
// control byte (0x00-0x1F, 0x7F) is dropped, bytes above 0x7F stay as they
// are. A frame drawn around the text (top and bottom rules of box drawing
// or ASCII "+-=", side bars "|" or box drawing on every line) is taken off.
// The lines are returned without their line ends; trailing blanks are
// removed, leading ones kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> clean_desc_text(std::string_view raw);
