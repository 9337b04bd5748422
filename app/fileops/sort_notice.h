// The text of a " Any Key To Continue " box that tells of a file that could
// not be written or created: three line ends, then the line centred in the
// box's 78 columns.
#pragma once

#include <string>
#include <string_view>

std::string notice_text(std::string_view line);

// Shows the box for one line (title " Any Key To Continue ") and waits for a key.
void show_notice(std::string_view line);
