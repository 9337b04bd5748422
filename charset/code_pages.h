// The other 8-bit character sets lists and description files come in: the
// Western European DOS code page 850, the Cyrillic DOS code page 866 and
// ISO Latin-1. Bytes below 0x80 are ASCII in all of them.
#pragma once

enum class code_page { cp850, cp866, latin1 };

// Unicode of byte c in code page `page`.
char32_t code_page_to_unicode(code_page page, unsigned char c);
