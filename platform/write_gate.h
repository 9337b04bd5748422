// The single door through which the file layer changes anything on disk.
//
// Every byte written, every truncation, rename and deletion passes through
// pf_change_point() first. A test-only build (CMake option
// AMBREL_CRASH_INJECT) counts these changes and kills the process at the
// N-th one, given by the environment variable AMBREL_CRASH_AT; tests use it to
// prove that an interruption at any moment loses nothing. In a normal build
// the call does nothing.
#pragma once

#include <cstddef>
#include <sys/types.h>

// Called before each change to a file or directory. Never returns when a
// crash-injection build has reached the configured change.
void pf_change_point();

// Number of changes seen so far (counted in crash-injection builds only; 0
// otherwise).
unsigned long pf_change_count();

// The only place that calls write(2): writes all n bytes, retrying on EINTR
// and short writes. Returns false on any error (errno tells which).
bool pf_write_all(int fd, const void *data, std::size_t n);
