// Whether another process could change a file while this one reads and
// replaces it: a BBS node (or the DOS emulator it runs in) with a .dir file
// open for writing, a tosser writing one, an upload being written.
//
// Only what can write counts: a descriptor opened for writing, or an fcntl
// lock held for writing. A descriptor opened read-only is no reason to wait
// (it cannot change the file, and its reader keeps reading the whole old
// file after a replacement), and neither is an flock, which any reader can
// take.
//
// Where this user owns the file (or runs as root) the kernel answers: a
// read lease (fcntl F_SETLEASE, F_RDLCK) is granted only when no descriptor
// of any process, of any user, has the file open for writing. Elsewhere
// /proc/*/fd (and fdinfo, for how each was opened) of the processes this
// user may look at is scanned, once for all the files asked about together.
#pragma once

#include "platform/bbs_lock.h"
#include "platform/file.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

struct pf_file_user {
    std::string bbs_path;  // the file that is in use
    pf_holder holder;      // who has it (pid 0 when the kernel says so but no visible process does)
};

// The first of the files (BBS paths) another process has open for writing
// or locked for writing; nothing when none is (a file that is not there is
// not in use). This process's own descriptors do not count.
std::optional<pf_file_user> pf_file_in_use(const std::vector<std::string> &bbs_paths);

// A watch for writers on one file, held from before the file is read until
// after it is replaced, so that a change is never renamed over what another
// program wrote meanwhile.
//
// Where the kernel allows it (this user owns the file or is root, and the
// file system has leases), it is a read lease: an open for writing or a
// truncation by any other process breaks it and is held back by the kernel
// until the watch ends, so such a writer only ever finds the old file (all of
// whose content it then reads). Elsewhere it is an fcntl read lock (an open
// file description's own, so that this process closing another descriptor
// of the file does not drop it), which holds back every writer that locks
// the file; and the file's identity, size and modification time and a scan
// of /proc for descriptors opened for writing are checked again before the
// rename. Either way the path must still name the file that was read.
//
// The file is read through the watch's own read-only descriptor: this
// process opening the file for writing would break its own lease.
class pf_write_watch {
public:
    enum class start {
        watching,  // held; read the file through file()
        missing,   // no regular file there (intact() then asks that none appears, nor that what stands there changes)
        in_use,    // another process has it open or locked for writing: `user` says who
    };

    pf_write_watch() = default;
    ~pf_write_watch() { end(); }
    pf_write_watch(const pf_write_watch &) = delete;
    pf_write_watch &operator=(const pf_write_watch &) = delete;

    start begin(std::string_view bbs_path);
    // The read-only descriptor of the file watched (not open when missing).
    pf_file &file() { return file_; }
    // True when no other process has opened the file for writing, locked it
    // for writing, changed it or put another file in its place since begin;
    // else false, with `user` saying who when it can be told. Asked right
    // before the rename, with the watch held on until after it.
    bool intact();
    // Lets the file go: a writer held back proceeds.
    void end();

    pf_file_user user;

private:
    pf_file file_;
    std::string bbs_path_, host_;
    struct stat at_begin_ {};
    bool started_ = false, lease_ = false, locked_ = false;
    bool something_there_ = false;  // missing: a directory or other non-file stood there
};

// Test control: with true, no lease is ever tried and every answer comes
// from the scan of /proc (and the watch is the lock and the checks), to
// measure and test that path. The program never sets it.
void pf_open_check_proc_only(bool on);
