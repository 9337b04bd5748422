// The text of a BBS field as a list row shows it. Line ends and tabs would
// move the text cursor: a row would then no longer stand on its item, and
// the operator could pick or tag another file than the one shown. They are
// shown as blanks; every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

std::string row_text(std::string_view text);
