// A change to the BBS as a plain value: which records, extended-description
// entries, areas and download files change and how, each named by what it
// is (a record by its padded name and bytes, an area by its image and
// place), not only by where it stands. The operations turn the operator's
// answers into a plan; apply_plan (change_apply.h) carries it out.
//
// Every step belongs to an item (one tagged file, one answer) and to a
// phase. Phases are carried out in ascending order, and within a phase each
// affected BBS file is replaced once, with all of that phase's steps on it.
// The phases give the order that keeps an interruption harmless (for a
// move: the target's copy, then the target's records, then the source's).
#pragma once

#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/records.h"

#include <cstdint>
#include <string>
#include <vector>

enum class step_kind {
    insert_record,    // `record` becomes record 1 of the area's .dir file
    remove_record,    // the record `identity` leaves the area's .dir file
    rewrite_record,   // the record `identity` of the area's .dir file becomes `record`
    sort_records,     // records 1..count of the area's .dir file are put in `order` (sort_records.h)
    put_ext,          // every entry of `name` in the area's .EXT file gives way to one with `text`
    remove_ext,       // every entry of `name` leaves the area's .EXT file
    copy_ext,         // the first sound entry of `name` in the area's .EXT file is appended to `target`'s
                      // (under `new_name` when one is given)
    copy_download,    // the download file `name` of the area is copied into `target`'s directory
    delete_download,  // the download file `name` of the area is deleted
    import_file,      // the file at host path `text` is copied into the area's directory as `name`
    delete_host,      // the file at host path `text` (outside the BBS: an inbound's) is deleted, unjournalled
    link_download,    // the download file `name` of the area gets the second name `new_name` in its directory
    insert_area,      // `area_record` goes into dirs.dat before area `position`
    remove_area,      // the area at `position`, whose image is `area_record`, leaves dirs.dat
};

struct plan_step {
    step_kind kind = step_kind::insert_record;
    int item = 0;   // the tagged file or answer the step belongs to
    int phase = 0;  // lower phases are carried out first
    // A failure of this step skips the item's steps that are not done yet.
    bool stops_item = true;
    // A failure of this step also takes back what the item's earlier phases
    // did: the copies it made and the records it inserted.
    bool undoes_item = false;
    // delete_download only: done only when the item's copy_download or
    // link_download made a copy or a name (a file that was missing, or is
    // shared, stays).
    bool after_copy = false;
    // copy_ext, remove_ext: an entry belongs to `name` also when both are
    // plain names of one padded form (same_stored_name, names.h), and
    // copy_ext writes it under the padded form. A move sets it: the record
    // arrives padded, and its entry must follow it there and back.
    bool by_padded_form = false;
    // insert_record, rewrite_record: fails as changed when the area's .dir
    // file already holds another record of the new record's name (another
    // program recorded the file since the operator was asked).
    bool unique_name = false;

    int area = -1;    // index into change_plan::areas
    int target = -1;  // copy_ext, copy_download
    std::string name;         // .EXT entry name (padded) or download file name as stored
    std::string new_name;     // copy_ext, link_download: the name the copy takes (padded); "" for `name`
    record_identity identity; // remove_record, rewrite_record
    file_record record;       // insert_record, rewrite_record
    std::string text;         // put_ext; import_file, delete_host: the host path
    std::int16_t order = 0;   // sort_records
    directory_record area_record;  // insert_area, remove_area
    int position = 0;              // insert_area, remove_area
};

struct change_plan {
    // The area table the plan was made from. dirs.dat steps also take it as
    // what the file's first records must still be.
    std::vector<directory_record> areas;
    std::vector<plan_step> steps;

    change_plan() = default;
    change_plan(const directory_record *table, int count) : areas(table, table + (count > 0 ? count : 0)) {}

    bool empty() const { return steps.empty(); }
    // Adds a step and returns it for its options to be set.
    plan_step &add(step_kind kind, int item, int phase, int area);
};

// The steps for the common changes.
plan_step &plan_insert_record(change_plan &plan, int item, int phase, int area, const file_record &record);
plan_step &plan_remove_record(change_plan &plan, int item, int phase, int area, const record_identity &id);
plan_step &plan_rewrite_record(change_plan &plan, int item, int phase, int area, const record_identity &id,
                               const file_record &record);
plan_step &plan_sort_records(change_plan &plan, int item, int phase, int area, std::int16_t order);
plan_step &plan_put_ext(change_plan &plan, int item, int phase, int area, std::string name, std::string text);
plan_step &plan_remove_ext(change_plan &plan, int item, int phase, int area, std::string name);
plan_step &plan_copy_ext(change_plan &plan, int item, int phase, int area, int target, std::string name);
plan_step &plan_copy_download(change_plan &plan, int item, int phase, int area, int target, std::string name);
plan_step &plan_delete_download(change_plan &plan, int item, int phase, int area, std::string name);
// The file at a host path brought into the area's directory under `name`
// (import_file, journalled, so that undo takes it out of the area again),
// and a host file outside the BBS deleted (delete_host). Undo changes only
// the BBS's own files, so a deleted host file is not recorded: a plan
// deletes one only after the file is in its area.
plan_step &plan_import_file(change_plan &plan, int item, int phase, int area, std::string host_path, std::string name);
plan_step &plan_delete_host(change_plan &plan, int item, int phase, std::string host_path);
plan_step &plan_link_download(change_plan &plan, int item, int phase, int area, std::string name, std::string new_name);
plan_step &plan_insert_area(change_plan &plan, int item, int phase, int position, const directory_record &record);
plan_step &plan_remove_area(change_plan &plan, int item, int phase, int position);
