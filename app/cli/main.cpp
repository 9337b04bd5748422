#include "app/cli/program.h"
#include "platform/end_signals.h"
#include "platform/system.h"

int main(int argc, char **argv) {
    // As the full screen: a write past the file-size limit is a failed write
    // (reported, the old file kept), and an end signal leaves no temporary.
    pf_ignore_file_size_signal();
    pf_clean_up_on_end_signals();
    // Descriptions are read on several threads, each archive entry's time
    // converted to local time.
    pf_read_time_zone_once();
    return ambrelutil_main(argc, argv);
}
