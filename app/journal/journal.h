// The journal of one operation: every BBS file it replaces and every file
// it deletes or creates, so that the operation can be taken back
// (journal_undo.h). The operation is a scope: the menu loop opens one around
// each menu item it runs, ambrelutil around each command; apply_plan and
// undo record into the scope that is open, and the entry is completed when
// the scope ends (journal_store.h tells how it lies on disk). With no scope
// open, or the journal switched off (AMBREL_JOURNAL=off), the writes and
// deletions below only do what they stand for and record nothing.
//
// The journal is written before the change it records, inside the call that
// makes the change: a replaced file's old content is linked into the entry
// before the new one is renamed over it, a deleted file is moved into the
// entry instead of removed. When the journal cannot be written the call
// fails, the change is not made, and the scope refuses every later change,
// so that nothing is changed unrecorded.
#pragma once

#include "app/bbsdata/records.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class journal_hasher;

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

enum class journal_write_result {
    written,         // the file holds its new content, recorded
    file_failed,     // the file could not be written; it is as it was
    journal_failed,  // the journal could not keep the old content (journal_failure()); nothing was written
};

// Replaces the file a BBS path names by n bytes (pf_replace_file, `like` as
// there): its old content, or that it was not there, is kept in the entry,
// then the file is replaced, then what it now holds is recorded.
journal_write_result journal_replace(std::string_view bbs_path, const void *data, std::size_t n,
                                     std::string_view like = {});

// The same for a file (host path) that `writer` makes: called once the old
// content is kept, it returns true when the file holds the whole new
// content, false when it is as it was. What the file holds afterwards is
// read from the disk, or, given `content` (a hasher the writer fed with all
// it wrote), takes its digest as the content's hash.
journal_write_result journal_write_host(const std::string &host_path, const std::function<bool()> &writer,
                                        const journal_hasher *content = nullptr);

enum class journal_delete_result { deleted, file_failed, journal_failed };
// Deletes a file: into the entry's trash while recording (moved within the
// file system, copied and removed across), else removed.
journal_delete_result journal_delete(std::string_view bbs_path);
journal_delete_result journal_delete_host(const std::string &host_path);

// An area the operation touched, by its name as dirs.dat holds it.
void journal_area(std::string_view name);

// The journal file that could not be written by the last failed write or
// deletion.
std::string journal_failure();
