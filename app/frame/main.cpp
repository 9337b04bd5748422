#include "app/frame/command_line.h"
#include "app/frame/interactive.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc <= 1) return interactive_main();
    return run_command_line(argc - 1, argv + 1, stdout);
}
