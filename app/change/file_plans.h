// The plans of the file operations: what one answer of the operator changes,
// as steps of a change plan (app/change/change_plan.h), in the order that
// keeps an interruption harmless.
#pragma once

#include "app/change/change_plan.h"
#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/recorded_names.h"
#include "app/bbsdata/records.h"

#include <map>
#include <optional>

#include <cstddef>
#include <string>
#include <string_view>

// Moving the record `id` of area `source` to area `target` (its record,
// extended description and download file). In phases: the copy of the
// download file into the target; the record at the front of the target's
// .dir file; its extended description at the end of the target's .EXT file;
// the entry out of the source's .EXT file; the record out of the source's
// .dir file; the source's download file, deleted only when it was copied.
// So an interruption leaves the file in the source, in the target or in
// both, never in neither. A failure up to the target's .EXT file takes back
// the copy and the target's record; a later one leaves the file recorded in
// both areas (an entry that could not leave the source's .EXT file stays
// there and the move goes on). A target that has got a record of the name
// since the operator chose it fails the move as changed before anything is
// copied.
void plan_move_file(change_plan &plan, int item, int source, int target, const record_identity &id);

// Deleting the record `id` of area `area`: the record first (it is the
// index: an interruption after it leaves at most an unlisted file, which an
// upload finds again, or an orphan .EXT entry, never a listed record without
// its file), then its extended description when the record is flagged, then
// its download file when `with_file`. When the record cannot be removed
// nothing else is touched; a later failure is told and the rest still goes.
void plan_delete_file(change_plan &plan, int item, int area, const record_identity &id, bool with_file);

// One move run: the operator's answers gathered into one plan, carried out
// once after the last answer, so that each affected .dir and .EXT file is
// replaced once per phase however many files move. Each answer is checked
// against the target as the earlier answers of the run leave it.
struct move_run {
    change_plan plan;
    int source = -1;
    int items = 0;  // answers planned so far
    struct target_state {
        recorded_names names;  // as read when the area was first chosen, and the names planned into it
        int planned = 0;       // records planned into it
    };
    std::map<int, target_state> targets;

    move_run(const directory_record *table, int count, int source_area) : plan(table, count), source(source_area) {}
};

enum class move_answer {
    planned,  // the file is in the plan
    exists,   // the target has, or will have, a record of that name: skipped
    full,     // the target has, or will have, max_files records: not planned
};

// The answer "move the record `id` to `target`", with the target's .dir file
// read through the configuration's paths the first time it is chosen.
move_answer plan_move_answer(const config_record &config, move_run &run, int target, const record_identity &id);

// Uploading a file: `record` becomes record 1 of the area's .dir file. With
// an extended description (the .EXT entry's text, lines ending CR LF) its
// entry is put in the area's .EXT file first and the record goes in flagged,
// so a flagged record always has its entry: a failure there keeps the record
// out, and an interruption between the two leaves only an entry that the
// file's next upload replaces. Returns the index of the record's step.
std::size_t plan_upload_file(change_plan &plan, int item, int area, file_record record, const std::string &extended);

// Renaming the record `id` of area `area` to `new_name` (a plain name, in
// padded form), with its download file and its extended description. In
// phases: the file gets the new name beside its old one (a hard link); the
// entry is copied under the new name (stale entries of that name giving way
// first); the record takes the new name; the old entry and the old name of
// the file go. So an interruption leaves the record under either name with
// its file and its entry, never one without the other. A failure up to the
// record takes back the second name and the copied entry; a file or record
// that has got the new name since it was checked fails the rename as
// changed before anything is written. A missing file leaves only the
// record and its entry to rename. Returns the index of the record's step.
std::size_t plan_rename_file(change_plan &plan, int item, int area, const record_identity &id, std::string_view new_name);

// Describing the record `id` of area `area` anew: `record` is the record
// with its new description (its name as it is). `extended` is the .EXT
// entry's new text (lines ending CR LF), "" to remove the entry, nothing to
// leave it as it is. A new entry goes in before the record is rewritten
// flagged; a removed one leaves after the record is rewritten without the
// flag. So a flagged record always has its entry: an interruption leaves at
// most an entry no record points at, which the next description replaces.
// Returns the index of the record's step.
std::size_t plan_describe_file(change_plan &plan, int item, int area, const record_identity &id, file_record record,
                               const std::optional<std::string> &extended);

enum class rename_answer {
    planned,  // the rename is in the plan
    exists,   // another record of the area or another file in its directory has the name: nothing planned
};

// The answer "rename the record `id` of `area` to `new_name`" (a plain
// name), checked against the area's .dir file read through the
// configuration's paths and its download directory. A new name of the
// record's own padded form only rewrites the record. `record_step` gets the
// index of the record's step.
rename_answer plan_rename_answer(const config_record &config, change_plan &plan, int item, int area,
                                 const record_identity &id, std::string_view new_name, std::size_t *record_step);
