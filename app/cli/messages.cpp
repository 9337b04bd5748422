/*
 * Builds and prints the program's result and error lines, clearing any drawn progress line first
 * so that the two do not mix.
 */
#include "app/cli/messages.h"

#include "app/cli/progress.h"
#include "app/cli/utf8_text.h"

#include <cstdio>
#include <cstring>

void print_error(std::string_view text) {
    std::string line = "ambrelutil: error: ";
    line += text;
    line += '\n';
    progress_make_room();
    // Standard output is buffered; flushing keeps earlier results ahead of the error on a shared
    // terminal.
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string file_error(std::string_view file, std::string_view what, int err) {
    std::string text(file);
    text += ": ";
    text += what;
    text += ": ";
    text += std::strerror(err);
    return text;
}

void print_line(std::string_view text) {
    progress_make_room();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// dump() throws on strings that are not UTF-8, so BBS text has to go through json_text first.
void print_json_line(const nlohmann::ordered_json &object) { print_line(object.dump()); }

nlohmann::ordered_json json_text(std::string_view cp437) { return cp437_to_utf8(cp437); }
