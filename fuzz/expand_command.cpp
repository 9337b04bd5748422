// Command templates filled with arguments of any bytes: read back the way
// /bin/sh splits words, every argument is exactly one word (or nothing when
// empty) and no byte of it acts as a shell character; templates of any bytes
// never make more than the template and the quoted arguments.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "app/fileops/command_template.h"
#include "app/fileops/host_names.h"

namespace {

// The words of a command line without expansions, as /bin/sh splits and
// unquotes them; nothing when it holds a character that would do more than
// make words (an unquoted operator, expansion or quote left open).
std::optional<std::vector<std::string>> shell_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            word.append(line.substr(i + 1, end - i - 1));
            i = end;
            in_word = true;
        } else if (c == '\\') {
            if (i + 1 == line.size() || line[i + 1] == '\n') return std::nullopt;
            word += line[++i];
            in_word = true;
        } else if (std::strchr("\n;&|<>()`$\"*?[]#~{}!", c)) {
            return std::nullopt;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

std::string without_nul(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

}  // namespace

AMBREL_FUZZ_TARGET(expand_command) {
    fuzz_input in(data, size);
    const std::uint8_t form = in.u8();
    std::string args[5];
    for (std::string &a : args) a = without_nul(in.until(0));  // texts from BBS slots have no NUL
    const std::string free_template = in.rest();

    // One argument alone is one word holding exactly its bytes.
    for (const std::string &a : args) {
        const auto words = shell_words(shell_quoted(a));
        FUZZ_CHECK(words && words->size() == 1 && (*words)[0] == a);
    }

    // The archivers' kind of template: words with %1 and %2 as words of their own.
    static const char *const templates[] = {"pkunzip -v %1", "unzip -l %1 %2", "lha l %1", "arc x %1 %2 %3",
                                            "scan %1 %2 %3 %4 %5", "list %2 %1"};
    const std::string templ = templates[form % 6];
    std::string line;
    expand_command(line, templ, args[0], args[1], args[2], args[3], args[4]);
    std::vector<std::string> want;
    const auto template_words = shell_words(templ);
    for (const auto &w : *template_words) {
        if (w.size() == 2 && w[0] == '%') {
            if (!args[w[1] - '1'].empty()) want.push_back(args[w[1] - '1']);
        } else {
            want.push_back(w);
        }
    }
    const auto words = shell_words(line);
    FUZZ_CHECK(words && *words == want);

    // A template of any bytes: outside the quoted arguments only its own
    // bytes stay, "%" and the character after it gone.
    expand_command(line, free_template, args[0], args[1], args[2], args[3], args[4]);
    std::string blanked;
    expand_command(blanked, free_template, "", "", "", "", "");
    std::size_t extra = 0;
    for (std::size_t i = 0; i + 1 < free_template.size(); ++i)
        if (free_template[i] == '%') {
            const char n = free_template[i + 1];
            if (n >= '1' && n <= '5') extra += shell_quoted(args[n - '1']).size() * !args[n - '1'].empty();
            ++i;
        }
    FUZZ_CHECK(line.size() == blanked.size() + extra);

    // The plain name of a stored name, as it goes into %1.
    const std::string plain = file_name_of(args[0]);
    FUZZ_CHECK(plain.find_first_of("\\:/ ") == std::string::npos);
    for (char c : plain) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
}
