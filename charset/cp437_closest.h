// The CP437 form of a Unicode character CP437 lacks: the nearest thing a
// reader of the BBS sees as meant. Accented letters become their base
// letter, typographic quotes, dashes and blanks their ASCII ones, a few
// signs a short ASCII spelling ("x" for the multiplication sign, "..." for
// the ellipsis, "(C)").
#pragma once

#include <string>

// The CP437 bytes of u: its own byte where CP437 has it (as
// unicode_to_cp437), else its closest form; empty when it has none.
std::string cp437_form(char32_t u);
