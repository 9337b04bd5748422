// The journal of one operation: every BBS file it replaces and every file
// it deletes or creates, so that the operation can be taken back
// (journal_undo.h). The operation is a scope: the menu loop opens one around
// each menu item it runs, ambrelutil around each command; apply_plan and
// undo record into the scope that is open, and the entry is completed when
// the scope ends (journal_store.h tells how it lies on disk). With no scope
// open, or the journal switched off (AMBREL_JOURNAL=off), the hooks do
// what they stand for and record nothing.
//
// The journal is written before the change it records: a replaced file's
// old content is linked into the entry before the new one is renamed over
// it, a deleted file is moved into the entry instead of removed. When the
// journal cannot be written the hook fails, the change is not made, and the
// scope refuses every later change, so that nothing is changed unrecorded.
#pragma once

#include "app/bbsdata/records.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class journal_operation {
public:
    // Opens the scope of an operation with the name the history shows. A
    // scope opened while another is open joins it.
    journal_operation(std::string name, const config_record &config);
    ~journal_operation();
    journal_operation(const journal_operation &) = delete;
    journal_operation &operator=(const journal_operation &) = delete;

    // Completes the entry (done by the destructor too). False when it could
    // not be completed (its changes are made, but cannot be undone);
    // failure() names the journal's file. A change that the journal could
    // not record was not made, and its step reported that itself.
    bool finish();
    // The entry's number once finished (0: nothing recorded or no journal).
    int number() const;
    // The journal file that could not be written, "" when none.
    std::string failure() const;
    // Records that this operation takes back entry n.
    void note_undoes(int n);

    struct state;

private:
    std::unique_ptr<state> state_;
};

// Whether an operation is being recorded now.
bool journal_recording();

// Before a BBS file (as a BBS path) is replaced: keeps its old content, or
// that it was not there. False when the journal could not keep it: do not
// replace it; journal_failure() names the journal's file.
bool journal_keep(std::string_view bbs_path);
// After it was replaced by n bytes: the identity of what it now holds.
void journal_wrote(std::string_view bbs_path, const void *data, std::size_t n);

enum class journal_delete_result { deleted, file_failed, journal_failed };
// Deletes a file: into the entry's trash while recording (moved within the
// file system, copied and removed across), else removed.
journal_delete_result journal_delete(std::string_view bbs_path);

// An area the operation touched, by its name as dirs.dat holds it.
void journal_area(std::string_view name);

// The journal file that could not be written by the last failed hook.
std::string journal_failure();

// The same hooks on host paths, as undo works with them.
bool journal_keep_host(const std::string &host_path);
void journal_wrote_host(const std::string &host_path, const void *data, std::size_t n);
// After a file was written by other means (a download file copied): its
// identity, read from the disk.
void journal_wrote_file_host(const std::string &host_path);
// The same with the content's hash (journal_hasher) as the writer made it.
void journal_wrote_hashed_host(const std::string &host_path, std::uint64_t hash);
journal_delete_result journal_delete_host(const std::string &host_path);
