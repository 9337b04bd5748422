/*
 * Fills archiver command templates in one pass over the characters, two flags tracking whether a
 * word has begun and whether a quote is open, and matches archiver entries to a file name's
 * extension.
 */
#include "app/archivers/command_template.h"

#include "platform/path.h"

std::vector<std::string> expand_command(std::string_view command_template, std::string_view arg1,
                                        std::string_view arg2, std::string_view arg3, std::string_view arg4,
                                        std::string_view arg5) {
    const std::string_view args[5] = {arg1, arg2, arg3, arg4, arg5};
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (std::size_t i = 0; i < command_template.size(); ++i) {
        const char c = command_template[i];
        if (c == '%') {
            if (i + 1 == command_template.size()) break;  // a "%" at the very end
            // The character after "%" is consumed here, so "%%1" gives the plain text "1", not the
            // first argument.
            const char next = command_template[++i];
            // An empty argument leaves in_word alone: a bare %2 then adds no word, while a quoted
            // one still gives an empty word.
            if (next >= '1' && next <= '5' && !args[next - '1'].empty()) {
                word += args[next - '1'];
                in_word = true;
            }
        } else if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    // The last word has no blank after it to push it.
    if (in_word) words.push_back(word);
    return words;
}

// The result points into stored_name's characters; "A." gives an empty view, not nullopt.
std::optional<std::string_view> extension_of(std::string_view stored_name) {
    const std::size_t dot = stored_name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return stored_name.substr(dot + 1);
}

bool archiver_serves(const archiver_entry &entry, std::string_view extension) {
    return pf_same_ignoring_case(entry.extension(), extension);
}
