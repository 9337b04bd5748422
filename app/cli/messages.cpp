/*
 * Prints result lines and errors, calling progress_make_room before each line, and builds the
 * texts of errors about files.
 */
#include "app/cli/messages.h"

#include "app/cli/progress.h"
#include "app/cli/utf8_text.h"
#include "platform/file.h"

#include <cstdio>
#include <cerrno>
#include <cstring>

void print_error(std::string_view text) {
    std::string line = "ambrelutil: error: ";
    line += text;
    line += '\n';
    progress_make_room();
    // Buffered results go out first, so the error appears after them on a shared terminal.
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

std::string open_error(const std::string &host_path, std::string_view what, int err) {
    // A real directory does not give ENOTDIR here and keeps the usual strerror text.
    if (err == EISDIR && pf_host_directory_error(host_path) == ENOTDIR)
        return host_path + ": " + std::string(what) + ": is not a regular file";
    return file_error(host_path, what, err);
}

void print_line(std::string_view text) {
    progress_make_room();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// dump() throws on strings that are not UTF-8, so BBS text must pass through json_text first.
void print_json_line(const nlohmann::ordered_json &object) { print_line(object.dump()); }

nlohmann::ordered_json json_text(std::string_view cp437) { return cp437_to_utf8(cp437); }
