// Rolling back an operation that was cut short (killed, the power gone):
// its unfinished entry (journal_store.h) holds what it kept and its log
// (journal_log.h) what it changed. The next operation, or undo, puts every
// file it touched back as it was before, when each still holds what the
// operation left there (or is as before already); otherwise nothing is
// done, the entry is kept and history names it with the file that changed.
// The rollback itself is not recorded: it leaves the BBS as it was before
// the operation, which no entry needs to take back.
#pragma once

#include "app/bbsdata/records.h"

#include <string>
#include <vector>

struct undo_action {
    enum kind_t {
        put_back,  // the file gets its old content again
        restore,   // the deleted file comes back from the trash
        remove,    // the file the entry created is removed
    };
    kind_t kind = put_back;
    int entry = 0;     // 0 for an interrupted operation's
    std::string path;  // host path
    std::string kept;  // the entry's file that holds the old content ("" for remove)
};

struct journal_interrupted {
    std::string dir;
    int pid = 0;
    bool running = false;  // its process still runs: not looked at
    std::string operation;
    std::vector<std::string> areas;
    std::vector<undo_action> actions;  // what rolling it back does, in order
    std::string problem;               // why it cannot be rolled back; "" when it can
};

// The unfinished entries of other processes, each looked at.
std::vector<journal_interrupted> journal_interrupted_entries(const config_record &config);

// Rolls one back (looked at again under the locks changes take); "" when
// done and its entry removed, else why not (nothing was done, or the files
// already put back are as before and a later rollback does the rest).
std::string journal_roll_back(const config_record &config, const journal_interrupted &entry);

// Rolls back every interrupted operation that can be; the others are kept.
// Called before an operation reads what it will change.
void journal_roll_back_interrupted(const config_record &config);
