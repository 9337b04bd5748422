// Command templates filled with arguments of any bytes into argument
// vectors, with no shell: an argument is plain data, so filling a template
// with the arguments gives the words that filling it with stand-ins gives,
// each stand-in replaced by its argument unchanged; in the archivers' kind of
// template ("unzip -l %1", 'cat "%1"') the word of %1 carries the name
// exactly.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/archivers/command_template.h"
#include "app/archivers/host_names.h"

namespace {

std::string without(std::string s, std::string_view bytes) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return bytes.find(c) != std::string_view::npos; }),
            s.end());
    return s;
}

// The stand-ins: one byte each that neither a template nor an argument holds
// here.
constexpr char stand_in[5] = {'\x01', '\x02', '\x03', '\x04', '\x05'};
constexpr std::string_view stand_ins("\x01\x02\x03\x04\x05", 5);

std::string replaced(const std::string &word, const std::string args[5]) {
    std::string out;
    for (char c : word) {
        const char *at = std::find(stand_in, stand_in + 5, c);
        if (at != stand_in + 5) out += args[at - stand_in];
        else out += c;
    }
    return out;
}

}  // namespace

AMBREL_FUZZ_TARGET(expand_command) {
    fuzz_input in(data, size);
    const std::uint8_t form = in.u8();
    std::string args[5];
    // Texts from BBS slots have no NUL; the stand-in bytes are kept out.
    for (std::string &a : args) a = without(in.until(0), std::string_view("\0\x01\x02\x03\x04\x05", 6));
    const std::string free_template = without(in.rest(), stand_ins);

    // The archivers' kind of template, %1 bare or in quotes of its own.
    static const char *const templates[] = {"pkunzip -v %1", "unzip -l %1 %2", "cat \"%1\"", "arc x \"%1\" %2 %3",
                                            "scan %1 %2 %3 %4 %5", "list %2 -f\"%1\""};
    static const std::vector<std::string> want_words[] = {
        {"pkunzip", "-v", "%1"}, {"unzip", "-l", "%1", "%2"}, {"cat", "%1"}, {"arc", "x", "%1", "%2", "%3"},
        {"scan", "%1", "%2", "%3", "%4", "%5"}, {"list", "%2", "-f%1"}};
    const int t = form % 6;
    const std::vector<std::string> words = expand_command(templates[t], args[0], args[1], args[2], args[3], args[4]);
    std::vector<std::string> want;
    for (const std::string &w : want_words[t]) {
        const std::size_t p = w.find('%');
        if (p == std::string::npos) {
            want.push_back(w);
            continue;
        }
        const std::string &arg = args[w[p + 1] - '1'];
        std::string in_quotes(1, '"');  // built step by step: GCC 12 warns wrongly on a + chain here
        in_quotes.append(w, p, 2).push_back('"');
        const bool quoted = std::string_view(templates[t]).find(in_quotes) != std::string_view::npos;
        if (arg.empty() && p == 0 && !quoted) continue;  // a bare empty argument is no word
        want.push_back(w.substr(0, p) + arg);
    }
    FUZZ_CHECK(words == want);

    // A template of any bytes: the arguments change no word but their own,
    // and go into it unchanged.
    bool all_given = true;
    for (const std::string &a : args) all_given = all_given && !a.empty();
    if (all_given) {
        const std::string s[5] = {{stand_in[0]}, {stand_in[1]}, {stand_in[2]}, {stand_in[3]}, {stand_in[4]}};
        const std::vector<std::string> shape = expand_command(free_template, s[0], s[1], s[2], s[3], s[4]);
        const std::vector<std::string> filled =
            expand_command(free_template, args[0], args[1], args[2], args[3], args[4]);
        FUZZ_CHECK(filled.size() == shape.size());
        for (std::size_t i = 0; i < shape.size() && i < filled.size(); ++i)
            FUZZ_CHECK(filled[i] == replaced(shape[i], args));
    }
    // Without arguments only the template's own bytes are left: no quote,
    // no "%" with the character after it.
    for (const std::string &w : expand_command(free_template, "", "", "", "", ""))
        FUZZ_CHECK(w.find_first_of("\"%") == std::string::npos);

    // The plain name of a stored name, as it goes into %1.
    const std::string plain = file_name_of(args[0]);
    FUZZ_CHECK(plain.find_first_of("\\:/ ") == std::string::npos);
    for (char c : plain) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
}
