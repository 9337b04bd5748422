// The BBS's CP437 text as UTF-8, for terminals and JSON: bytes 0x80-0xFF
// become their Unicode characters through the device layer's CP437 table;
// bytes below 0x80 stay as they are (line ends, tabs and other controls
// keep their meaning as text).
#pragma once

#include <string>
#include <string_view>

std::string cp437_to_utf8(std::string_view cp437);

// Text from the command line (UTF-8) as the BBS's CP437 bytes: characters
// with a CP437 form become it, others "?"; bytes that are no UTF-8 pass
// through as they are (taken as CP437 already).
std::string utf8_to_cp437(std::string_view utf8);
