/*
 * Turns the program's arguments into a version print, a master file list run or a usage error, and
 * gives the exit status. parse_level accepts whatever text it gets; run_command_line does the
 * range check on the number it returns.
 */
#include "app/frame/command_line.h"
#include "app/version.h"

#include "app/bbsdata/messages.h"
#include "app/reports/master_list_batch.h"

#include <climits>

namespace {
constexpr std::string_view version_option = "--version";

void print(std::FILE *console, const char *text) { std::fputs(text, console); }

int usage_error(std::FILE *console, const char *line) {
    print(console, banner_line);
    print(console, line);
    print(console, usage_line);
    std::fflush(console);
    return exit_usage;
}
}  // namespace

int parse_level(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // With a 32-bit int this holds the value at 2147483648, so the next step fits in long long
        // however many digits follow; negated, it is exactly INT_MIN.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // held, never wraps
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int run_command_line(int argc, const char *const *argv, std::FILE *console) {
    if (argc == 1 && argv[0] == version_option) {
        std::fprintf(console, "ambrel %s\n", program_version);
        std::fflush(console);
        // The flush comes first so that ferror also sees a write that fails only then.
        return std::ferror(console) ? exit_failed : exit_ok;
    }
    if (argc != 2) return usage_error(console, "Ambrel Error: Invalid Command-Line.\n");
    int level = parse_level(argv[0]);
    // "12x" passes as 12 and "abc" as 0, while "300" and "-1" are refused.
    if (level < 0 || level > 255) return usage_error(console, "Ambrel Error: DSL Value Out Of Range(0 - 255).\n");
    return master_list_batch(argv[0], level, argv[1], console);
}
