// The plans of the file operations: what one answer of the operator changes,
// as steps of a change plan (app/bbsdata/change_plan.h), in the order that
// keeps an interruption harmless.
#pragma once

#include "app/bbsdata/change_plan.h"
#include "app/bbsdata/record_identity.h"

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
// there and the move goes on).
void plan_move_file(change_plan &plan, int item, int source, int target, const record_identity &id);

// Deleting the record `id` of area `area`: the record first (it is the
// index: an interruption after it leaves at most an unlisted file, which an
// upload finds again, or an orphan .EXT entry, never a listed record without
// its file), then its extended description when the record is flagged, then
// its download file when `with_file`. When the record cannot be removed
// nothing else is touched; a later failure is told and the rest still goes.
void plan_delete_file(change_plan &plan, int item, int area, const record_identity &id, bool with_file);
