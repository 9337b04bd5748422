#include "app/frame/command_line.h"
#include "app/frame/interactive.h"
#include "platform/end_signals.h"
#include "platform/system.h"

#include <cstdio>

int main(int argc, char **argv) {
    // A write past the file-size limit is a failed write (reported, the old
    // file kept), not the end of the program.
    pf_ignore_file_size_signal();
    if (argc <= 1) return interactive_main();
    // The batch list has no screen to put back: an end signal only removes
    // what it had not finished writing.
    pf_clean_up_on_end_signals();
    return run_command_line(argc - 1, argv + 1, stdout);
}
