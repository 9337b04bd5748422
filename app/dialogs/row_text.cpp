/*
 * Swaps each line-moving character for one blank, keeping the length.
 */
#include "app/dialogs/row_text.h"

std::string row_text(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return out;
}
