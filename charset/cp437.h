// The PC's character set (code page 437) and Unicode: the Unicode character
// of each byte, the byte of a typed Unicode character, and plain ASCII for
// terminals that cannot show anything else. The BBS's texts are CP437; the
// screen and the command line's UTF-8 both go through this table.
#pragma once

#include <cstdint>

// Unicode of CP437 byte c; 0 gives a blank.
char32_t cp437_to_unicode(unsigned char c);

// CP437 byte of Unicode character u when it is printable ASCII or one of the
// characters 0x80-0xFF; -1 otherwise (the control-slot symbols 0x01-0x1F are
// never produced, so a typed symbol can not turn into Enter or Backspace).
int unicode_to_cp437(char32_t u);

// A readable ASCII stand-in for CP437 byte c: lines become - = | +, shades
// and blocks . : #, arrows < > ^ v, accented letters their base letter.
char cp437_to_ascii(unsigned char c);
