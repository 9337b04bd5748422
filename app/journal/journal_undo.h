// Taking operations back from the journal (journal.h, journal_store.h), and
// the list of its entries.
//
// An entry is taken back file by file: a file it replaced gets its old
// content again, a file it deleted comes back from its trash, a file it
// created is removed. Each only when the file still holds what the entry
// left there (size, time and hash; a removed file must still be absent):
// otherwise nothing at all is done and the file is named, since a later
// change by someone else would be lost. Undo is an operation of its own,
// recorded in the journal, so that it can be taken back too; taking back an
// undo puts the entries it undid in force again.
//
// Undo trusts no entry blindly (journal_places.h): it refuses a journal or
// entry another account can write, a damaged entry, and a file an entry
// names that no operation records; it reads what an entry keeps without
// following links and copies it back, never linking it. An operation that
// was cut short is rolled back first (journal_rollback.h): that is what
// undo does while one is there.
#pragma once

#include "app/journal/journal_rollback.h"
#include "app/journal/journal_store.h"
#include "app/bbsdata/records.h"

#include <string>
#include <vector>

struct history_row {
    journal_entry entry;  // entry.damage tells a damaged one
    int undone_by = 0;  // the entry that took this one back and is itself in force; 0 when none
};

// The complete entries, newest first.
std::vector<history_row> journal_history(const config_record &config);

struct undo_outcome {
    bool ok = false;
    std::string error;             // why it stopped; when actions were already done, `done` says how many
    std::vector<int> entries;      // the entries taken back, newest first
    std::vector<undo_action> actions;
    std::size_t done = 0;          // actions carried out
    int entry = 0;                 // the journal entry of this undo (0 on a dry run)
    std::string rolled_back;       // the interrupted operation rolled back instead ("" when none)
};

// Takes back the newest operation in force (from = 0; undos are passed
// over, so that undoing again goes further back), or entry `from` and every
// later one in force, newest first (`from` naming an undo puts again in
// force what it took back). A dry run checks and tells the
// actions without doing them.
undo_outcome journal_undo(const config_record &config, int from, bool dry_run);
