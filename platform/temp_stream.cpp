/*
 * Hands the stream from pf_disk_tmpfile to a temp_stream, whose deleter closes it.
 */
#include "platform/temp_stream.h"

#include "platform/write_gate.h"

temp_stream open_temp_stream() { return temp_stream(pf_disk_tmpfile()); }
