// Carrying out a change plan (change_plan.h) on the BBS's files.
//
// Every affected .dir, .EXT and dirs.dat file is read once, before anything
// is written, and every step is checked against what was read: a record is
// found by its identity (the first with its padded name and bytes), an area
// by its image (at its place when it is still there, else the first with
// those bytes). A step that finds its record or area changed fails and
// leaves the file alone. Then the phases are carried out in order: each
// affected file is replaced once per phase (safely, platform/safe_replace.h)
// with the new image of all that phase's steps on it, and download files are
// copied and deleted. A failed step fails its item: the item's later steps
// are skipped (unless the step says otherwise), other items go on.
//
// Other programs may change the same files at any time. Each replacement
// therefore takes the file's exclusive lock (platform/bbs_lock.h) and a
// watch for other writers on the file (platform/open_check.h), reads the
// file again through the watch, applies its steps to what it holds now
// (records and areas found again by what they are, others' new records and
// areas kept), and renames the new image in only while the watch says no
// other process opened the file for writing, locked it for writing or
// replaced it since that read; lock and watch are held until after the
// rename. A file another writer has open, or one a writer came to
// meanwhile, is waited for (plan_in_use_wait_ms, with the lock and watch let
// go) and its step started again from the read; a download file is not
// deleted or copied while another process has it open for writing. A lock
// another process holds is waited for as platform/bbs_lock.h says, and the
// waiter is told of both waits.
//
// The new image of a file is built (plan_images.h) in one pass for each run
// of insertions, of removals, of .EXT removals, puts and copies among its
// steps, and is byte for byte what the steps one after another would make,
// so a plan of a thousand items costs about one rewrite per file. An insertion that would
// take a count past 32,767 fails as `changed`: no count read as a signed
// 16-bit number turns negative.
#pragma once

#include "app/change/change_plan.h"
#include "app/bbsdata/records.h"
#include "platform/bbs_lock.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct step_result {
    enum code_t {
        skipped,     // not tried: an earlier step of its item failed
        done,        // carried out
        not_needed,  // nothing to do: a download file missing or shared, an entry not there
        missing,     // the file could not be opened at all; nothing was written
        unreadable,  // the file is there but could not be opened for changing, or read whole; nothing was written
        failed,      // the file could not be written; it is as it was
        changed,     // the record or area is no longer as the plan saw it; the file was left alone
        damaged,     // the file is longer than such a file can be (a .dir beyond its header and 65,535
                     // records, an .EXT with more entries than an area has, dirs.dat beyond 1 MB):
                     // neither read whole nor copied; nothing was written
        locked,      // another program held the file's lock too long; nothing was written
        in_use,      // another program had the file open until the wait ended; nothing was written
        journal,     // the journal could not record the change (`file` names its file); nothing was changed
        no_target,   // a copy's target directory is missing or may not be written (`file` names the
                     // directory); nothing was copied
    };
    code_t code = skipped;
    // The BBS path concerned: the file written or the download file (for a
    // copy, the source's; with no_target, the target's directory).
    std::string file;
    // locked, in_use: who held the file.
    pf_holder holder;

    step_result(code_t c = skipped, std::string f = {}, pf_holder h = {})
        : code(c), file(std::move(f)), holder(std::move(h)) {}

    bool ok() const { return code == done || code == not_needed; }
    bool failure() const {
        return code == missing || code == unreadable || code == failed || code == changed || code == damaged ||
               code == locked || code == in_use || code == journal || code == no_target;
    }
};

// A step taken back because a later step of its item failed.
struct undo_result {
    int step = 0;        // index of the step taken back
    step_result result;  // done, or the failure that left it in place
};

struct plan_result {
    std::vector<step_result> steps;  // one for each step of the plan, in its order
    std::vector<undo_result> undone;

    // True when no step of the item failed.
    bool item_ok(const change_plan &plan, int item) const;
};

// Why a file is waited for.
enum class plan_wait {
    in_use,  // another program has it open
    locked,  // another process holds its lock (another Ambrel changing it)
};

// What the operator is shown while a file is in use by another program or
// its lock is held. The functions may be left empty.
struct plan_waiter {
    // About every 100 ms while the file (BBS path) is in use (the first time
    // at once) or locked (the first time after 100 ms): who has it. False gives the wait up (the file's steps then
    // fail as in_use or locked).
    std::function<bool(const std::string &file, const pf_holder &holder, plan_wait why)> waiting;
    // Once when a wait is over, however it ended.
    std::function<void()> done;
};

// How long a file in use is waited for, in milliseconds (10,000 unless a
// test sets it).
extern int plan_in_use_wait_ms;

// Carries out the plan with the configuration's paths. An empty plan writes
// nothing. Without a waiter a file in use or locked is waited for silently.
plan_result apply_plan(const config_record &config, const change_plan &plan, const plan_waiter *waiter = nullptr);
