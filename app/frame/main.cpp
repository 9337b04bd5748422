#include "app/bbsdata/messages.h"
#include "app/frame/command_line.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc <= 1) {
        // Interactive mode is built separately; until it is wired in here,
        // say so and fail.
        std::fputs(banner_line, stdout);
        std::fputs("Ambrel Error: Interactive mode is not available in this build.\n", stdout);
        return exit_failed;
    }
    return run_command_line(argc - 1, argv + 1, stdout);
}
