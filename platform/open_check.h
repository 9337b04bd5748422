// Whether another process has a file open or locked, asked right before the
// file is replaced or deleted: a BBS node (or the DOS emulator it runs in)
// reading a .dir file, a tosser writing one, a download in progress.
//
// Where this user owns the file (or runs as root) the kernel answers: a
// write lease (fcntl F_SETLEASE, F_WRLCK) is granted only when no other
// descriptor of any process, of any user, has the file open, and is given
// back at once. Elsewhere /proc/*/fd of the processes this user may look at
// is scanned, once for all the files asked about together. Either way an
// fcntl lock or flock on the file counts as in use too.
#pragma once

#include "platform/bbs_lock.h"

#include <optional>
#include <string>
#include <vector>

struct pf_file_user {
    std::string bbs_path;  // the file that is in use
    pf_holder holder;      // who has it (pid 0 when the kernel says so but no visible process does)
};

// The first of the files (BBS paths) another process has open or locked;
// nothing when none is (a file that is not there is not in use). This
// process's own descriptors do not count.
std::optional<pf_file_user> pf_file_in_use(const std::vector<std::string> &bbs_paths);

// Test control: with true, the lease is never tried and every answer comes
// from the scan of /proc (to measure that path). The program never sets it.
void pf_open_check_proc_only(bool on);
