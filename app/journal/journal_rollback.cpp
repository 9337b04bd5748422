/*
 * Works out how to bring files back to what they held before an unfinished operation, then does
 * it. journal_interrupted_entries lists the unfinished entries and has look_at compare the log of
 * a stopped one with the files on disk, which gives either a list of undo actions or a problem.
 * journal_roll_back locks the files in that list, runs look_at again and hands the fresh actions
 * to carry_out in turn. The entry's directory goes last, so a rollback that stops halfway can be
 * run again from the same log and kept files.
 */
#include "app/journal/journal_rollback.h"

#include "app/journal/journal_log.h"
#include "app/journal/journal_places.h"
#include "app/journal/journal_store.h"
#include "platform/bbs_lock.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/open_check.h"
#include "platform/path.h"
#include "platform/safe_replace.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// The areas of a dirs.dat the entry keeps.
std::vector<directory_record> kept_areas(const std::string &dir, const std::string &kept,
                                        const std::vector<std::string> &named) {
    std::vector<directory_record> areas;
    pf_host_info info;
    std::string problem;
    pf_file f = journal_open_kept(dir, kept, info, problem, named);
    // The reason is dropped here, as look_at examines the same kept file again in its main loop.
    if (!f) return areas;
    directory_record a;
    // Only whole records count: a short read at the end stops the loop, and no more than 64 areas
    // are taken however long the file is.
    while (areas.size() < 64 && pf_read(f, a.bytes.data(), a.bytes.size()) == static_cast<long>(a.bytes.size()))
        areas.push_back(a);
    return areas;
}

// What rolling the entry back does, or why it cannot be.
void look_at(const config_record &config, journal_interrupted &e) {
    // Who can write the journal is settled before the log is read, since the log decides which
    // files get changed or removed.
    const std::string root = pf_parent_dir(e.dir);
    for (const std::string &p : {root, e.dir, pf_join_path(e.dir, "log")})
        if (const std::string why = journal_writable_problem(p); !why.empty()) {
            e.problem = p + " " + why;
            return;
        }
    std::string text;
    bool missing = false;
    if (!journal_read_text(pf_join_path(e.dir, "log"), text, &missing)) {
        if (!missing) e.problem = "its log cannot be read";
        // Problem and actions both stay empty, so journal_roll_back has nothing to put back and
        // just removes the directory.
        return;  // no log: nothing was changed
    }
    journal_log log;
    if (!journal_parse_log(text, pf_join_path(root, ".."), log)) {
        e.problem = "its log is damaged";
        return;
    }
    e.operation = log.operation;
    e.areas = log.areas;
    std::vector<std::string> named;
    for (const journal_log_file &f : log.files) named.push_back(f.path);
    journal_places places = journal_places_of(config);
    // If the operation changed dirs.dat, the current one may no longer name an area whose files it
    // touched, so the download directories in the kept copy are accepted too.
    for (const journal_log_file &f : log.files)
        if (f.path == places.dirs_dat && !f.kept.empty())
            journal_add_download_dirs(places, kept_areas(e.dir, f.kept, named));

    std::vector<undo_action> actions;
    // Goes from the last logged file to the first, so the actions take changes back in the
    // opposite order.
    for (auto f = log.files.rbegin(); f != log.files.rend(); ++f) {
        if (const std::string why = journal_target_problem(places, f->path); !why.empty()) {
            e.problem = f->path + " " + why;
            return;
        }
        const journal_identity now = journal_identity_of(f->path, true);
        // Stays "not present" when nothing was kept, which means the operation created the file
        // and undoing it is a removal.
        journal_identity before;  // not there
        if (!f->kept.empty()) {
            std::string why;
            before = journal_kept_identity(e.dir, f->kept, why, named);
            if (!why.empty()) {
                e.problem = "its entry " + why;
                return;
            }
            if (!before.present) {
                // A deletion begun and not made: the file was not yet moved in.
                if (f->pending && !f->left_known && now.present) continue;
                e.problem = "its copy of " + f->path + " is missing";
                return;
            }
        }
        // The time is not compared: equal size and hash are enough to leave a file alone. This
        // also lets a second rollback skip the files an earlier one already put back.
        const bool as_before = before.present ? now.present && now.size == before.size && now.hash == before.hash
                                              : !now.present;
        if (as_before) continue;
        const bool as_left = f->left_known && (f->left.present ? now.present && now.size == f->left.size &&
                                                                     now.mtime_ns == f->left.mtime_ns && now.hash == f->left.hash
                                                               : !now.present);
        // A pending change has no recorded result to rely on, so the content the log expected is
        // accepted as well, by its hash alone.
        const bool as_expected = f->pending && f->expected_known &&
                                 (f->expected.present ? now.present && now.hash == f->expected.hash : !now.present);
        // Neither the old content nor the operation's own, so something else wrote the file and
        // overwriting it would lose that. One such file stops the whole entry.
        if (!as_left && !as_expected) {
            e.problem = f->path + (now.present ? " has changed since" : " is gone since");
            return;
        }
        undo_action a;
        a.path = f->path;
        a.kept = f->kept;
        // Nothing kept gives remove; a kept copy gives put_back while the file is there and
        // restore when it is gone.
        a.kind = f->kept.empty() ? undo_action::remove : now.present ? undo_action::put_back : undo_action::restore;
        actions.push_back(a);
    }
    // Set only once every logged file has passed, so an early return never leaves a partial list
    // behind.
    e.actions = std::move(actions);
}

// Copies the kept file over (or, where the file is gone, into) its place.
bool carry_out(const std::string &dir, const undo_action &a, const std::vector<std::string> &named) {
    // A file that is already gone counts as removed.
    if (a.kind == undo_action::remove) return pf_host_unlink(a.path) || errno == ENOENT;
    pf_host_info info;
    std::string why;
    pf_file in = journal_open_kept(dir, a.kept, info, why, named);
    if (!in) return false;
    if (a.kind == undo_action::restore) return pf_host_copy_new(in, a.path);
    pf_replacement out;
    if (!out.begin_host(a.path)) return false;
    std::vector<unsigned char> block(1 << 16);
    // A failed read or write returns before commit, which is reached only after the whole kept
    // file has been copied.
    for (;;) {
        const long got = pf_read(in, block.data(), block.size());
        if (got < 0) return false;
        if (got == 0) break;
        if (!out.write(block.data(), static_cast<std::size_t>(got))) return false;
    }
    // The time it had too: a later undo knows the file as what the entry before left.
    return out.commit() && pf_host_set_mtime(a.path, info.mtime_ns);
}

}  // namespace

std::vector<journal_interrupted> journal_interrupted_entries(const config_record &config) {
    std::vector<journal_interrupted> found;
    const std::string root = journal_root(config);
    if (root.empty()) return found;
    for (const journal_unfinished &u : journal_unfinished_entries(root)) {
        journal_interrupted e;
        e.dir = u.dir;
        e.pid = u.pid;
        e.running = u.running;
        // An entry whose process still runs is listed without actions or a problem, because its
        // log and files may still be changing.
        if (!u.running) look_at(config, e);
        found.push_back(std::move(e));
    }
    std::sort(found.begin(), found.end(),
              [](const journal_interrupted &a, const journal_interrupted &b) { return a.dir < b.dir; });
    return found;
}

std::string journal_roll_back(const config_record &config, const journal_interrupted &entry) {
    if (entry.running) return "its process " + std::to_string(entry.pid) + " still runs";
    std::vector<std::string> paths;
    for (const undo_action &a : entry.actions) paths.push_back(a.path);
    // The paths to lock come from the caller's earlier look, and the lock object lives until this
    // function returns, so it covers the second look and the writing.
    pf_bbs_lock lock;
    if (!lock.acquire(paths, pf_lock_kind::exclusive))
        return lock.blocked + " is locked by " + pf_holder_text(lock.holder);
    // Looked at again under the locks: another program may have changed a file since.
    journal_interrupted now = entry;
    // look_at writes these two only when it has something to report, so values left from the first
    // look would otherwise pass for new ones.
    now.actions.clear();
    now.problem.clear();
    look_at(config, now);
    if (!now.problem.empty()) return now.problem;
    paths.clear();
    for (const undo_action &a : now.actions) paths.push_back(a.path);
    if (const std::optional<pf_file_user> user = pf_file_in_use(paths))
        return user->bbs_path + " is in use by " + pf_holder_text(user->holder);
    std::vector<std::string> named;
    for (const undo_action &a : now.actions) named.push_back(a.path);
    // Stops at the first failure with the entry still in place; files already done then match
    // their old content and are skipped next time.
    for (const undo_action &a : now.actions)
        if (!carry_out(now.dir, a, named)) return "cannot write " + a.path;
    if (!pf_remove_tree(now.dir)) return "cannot remove " + now.dir;
    return "";
}

void journal_roll_back_interrupted(const config_record &config) {
    // The result is not used: an entry that fails here keeps its directory and is found again by
    // the next call.
    for (const journal_interrupted &e : journal_interrupted_entries(config))
        if (!e.running && e.problem.empty()) journal_roll_back(config, e);
}
