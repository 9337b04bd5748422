// Locks that every Ambrel process on one BBS takes around its reads and
// changes of the BBS's files, so that two of them never change one file at
// once and a reader never sees one file of an area before and another after
// a change.
//
// A file is never locked itself: a safe replacement gives it a new inode, and
// a lock on the old one would protect nothing after the rename. The
// directory the file is in has one lock file instead, `.ambrel-lock`, which
// keeps its inode for good: one lock (an flock on it) for all the BBS files
// of a directory, held for the milliseconds of one read or one
// read-modify-write. Only an account that can write the BBS can hold it up:
// the lock file is created only by one that can write the directory, it can
// be read and written only by the classes of account that may write the
// directory, and it is opened for writing to be locked. An account that
// cannot open it so takes no lock (it can change nothing there, and reads
// as it finds the files), so a read-only BBS stays readable. The kernel
// drops the lock when the process ends, however it ends, so a killed process
// leaves nothing that blocks the next one, and /proc/locks names the process
// holding a lock that cannot be had.
//
// A lock is waited for a few seconds (pf_lock_wait_ms), never longer; the
// caller then writes nothing and says who holds the file. A caller that
// shows the wait is told who holds the lock once it has waited 100 ms (a
// lock held for the milliseconds of a change is not worth a box), then
// about every 100 ms, and may give the wait up.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class pf_lock_kind {
    shared,     // reading: any number of readers, no writer
    exclusive,  // a read-modify-write: no one else
};

// The process that holds a lock or has a file open.
struct pf_holder {
    int pid = 0;       // 0: not known (a process of another user, an flock)
    std::string name;  // its command name, "" when not known
    std::string user;  // the account it runs as, "" when not known
};

// The text naming a holder: "NAME (pid N, user U)", "pid N (user U)",
// without the user when it is not known, or "another program". Any process
// may give itself any name: it is shown by pf_shown_name (and so is the
// user's).
std::string pf_holder_text(const pf_holder &holder);

// A name another process chose, as text every terminal shows as it is:
// printable ASCII stays, every other byte becomes "\xHH" (an ESC "\x1b").
std::string pf_shown_name(std::string_view name);

// A process as a holder: its pid, command name and user, as far as they can
// be read.
pf_holder pf_process_holder(int pid);

// The name of the lock file in each directory a change has locked.
inline constexpr char pf_lock_file_name[] = ".ambrel-lock";

// Told while a lock is waited for: the BBS path whose lock another process
// holds, and who holds it. False gives the wait up.
using pf_lock_waiting = std::function<bool(const std::string &bbs_path, const pf_holder &holder)>;

// The locks on a set of BBS files, held until release or destruction.
// Locks of one process on one directory nest: it stays locked until the
// last of them is released, exclusive while any of them is.
class pf_bbs_lock {
public:
    pf_bbs_lock() = default;
    ~pf_bbs_lock() { release(); }
    pf_bbs_lock(pf_bbs_lock &&other) noexcept;
    pf_bbs_lock &operator=(pf_bbs_lock &&other) noexcept;
    pf_bbs_lock(const pf_bbs_lock &) = delete;
    pf_bbs_lock &operator=(const pf_bbs_lock &) = delete;

    // Locks every file of the list (BBS paths), in an order every process
    // shares. True when all are held. False when one could not be had within
    // pf_lock_wait_ms: nothing stays locked, and `blocked` (the BBS path)
    // and `holder` tell which file and who holds it. A file whose
    // directory's lock file this account cannot open for writing (nor
    // create) is passed over: it can change nothing there.
    // With `waiting`, it is told after the first 100 ms of the wait for a
    // lock and then about every 100 ms while the wait lasts; when it answers
    // false the wait ends there, as when the time is up.
    bool acquire(const std::vector<std::string> &bbs_paths, pf_lock_kind kind, const pf_lock_waiting &waiting = {});
    void release();
    bool held() const { return !keys_.empty(); }

    std::string blocked;
    pf_holder holder;

private:
    struct key {
        std::string dir;  // the directory's real path; "" for none
    };
    std::vector<key> keys_;
    pf_lock_kind kind_ = pf_lock_kind::shared;
};

// How long a lock is waited for, in milliseconds (3,000 unless a test sets
// it).
extern int pf_lock_wait_ms;

// Test control: with false, acquire takes no lock and pf_file_in_use
// (platform/open_check.h) finds every file free, so that a benchmark can
// measure what the checks cost. The program never sets it.
void pf_lock_checks_enabled(bool on);
bool pf_lock_checks_on();

// The command name of a process ("" when it cannot be read).
std::string pf_process_name(int pid);
