#include "app/journal/journal_undo.h"

#include "app/journal/journal.h"
#include "app/journal/journal_places.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/bbs_lock.h"
#include "platform/open_check.h"
#include "platform/path.h"
#include "platform/safe_replace.h"

#include <algorithm>
#include <climits>
#include <map>

namespace {

// For each entry taken back by an entry in force, that entry. `extra` are
// the entries an undo being made now takes back (newer than all).
std::map<int, int> undone_by(const std::vector<journal_entry> &entries, const std::vector<int> &extra) {
    std::map<int, int> by;
    auto apply = [&by](int undoer, const std::vector<int> &list) {
        if (by.count(undoer)) return;  // an undo that was itself taken back has no force
        for (int e : list)
            if (!by.count(e)) by[e] = undoer;
    };
    apply(INT_MAX, extra);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) apply(it->number, it->undoes);
    return by;
}

// The files an entry names: a kept file's other names may be only these.
std::vector<std::string> paths_of(const journal_entry &e) {
    std::vector<std::string> paths;
    for (const journal_file &f : e.files) paths.push_back(f.path);
    return paths;
}

// The kept copy of a file written back to its place through the journal:
// over the file (put back), or as a new file (restore, never a link to
// the entry's file).
journal_write_result write_back(const journal_entry &e, const std::string &kept, const undo_action &a) {
    pf_host_info info;
    std::string why;
    pf_file in = journal_open_kept(e.dir, kept, info, why, paths_of(e));
    if (!in) return journal_write_result::file_failed;
    journal_hasher hash;
    if (a.kind == undo_action::restore) {
        journal_identity_of_file(in, info, &hash);
        return journal_write_host(a.path, [&] { return pf_host_copy_new(in, a.path); }, &hash);
    }
    pf_replacement out;
    if (!out.begin_host(a.path)) return journal_write_result::file_failed;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const long got = pf_read(in, block.data(), block.size());
        if (got < 0) return journal_write_result::file_failed;
        if (got == 0) break;
        if (!out.write(block.data(), static_cast<std::size_t>(got))) return journal_write_result::file_failed;
        hash.update(block.data(), static_cast<std::size_t>(got));
    }
    return journal_write_host(a.path, [&out] { return out.commit(); }, &hash);
}

std::string entry_label(const journal_entry &e) { return "entry " + std::to_string(e.number) + " (" + e.operation + ")"; }

undo_outcome refused(std::string why) {
    undo_outcome o;
    o.error = std::move(why);
    return o;
}

// What a file holds in the course of an undo: its state on disk, or what an
// action taken back before left there. A file on disk is known when it is
// exactly (time included) what the newest entry that wrote it left there:
// then no one else has changed it since, and its content can be compared
// with what an older entry left (an undo may have written that content
// again, at a later time). A file that is not known has been changed by
// someone else.
class file_states {
public:
    struct state {
        journal_identity id;
        bool known = false;
    };
    explicit file_states(const std::vector<journal_entry> &entries) {
        for (const journal_entry &e : entries)
            for (const journal_file &f : e.files) last_written_[f.path] = f.after;
    }
    state now(const std::string &path) {
        const auto it = states_.find(path);
        if (it != states_.end()) return it->second;
        state s{journal_identity_of(path, true), false};
        const auto last = last_written_.find(path);
        if (last != last_written_.end()) {
            const journal_identity &l = last->second;
            s.known = l.present ? s.id.present && s.id.size == l.size && s.id.mtime_ns == l.mtime_ns && s.id.hash == l.hash
                                : !s.id.present;
        }
        return states_[path] = s;
    }
    void set(const std::string &path, journal_identity id) { states_[path] = {id, true}; }

private:
    std::map<std::string, journal_identity> last_written_;
    std::map<std::string, state> states_;
};

bool holds(const file_states::state &now, const journal_identity &left) {
    if (!now.known) return false;
    if (!left.present) return !now.id.present;
    return now.id.present && now.id.size == left.size && now.id.hash == left.hash;
}

// Whether a file already holds what undo would put there: the entry's old
// content, or nothing where the entry created the file.
bool already_back(const file_states::state &now, const journal_entry &e, const journal_file &f) {
    if (f.kept.empty()) return !now.id.present;
    if (!now.id.present) return false;
    std::string why;
    const journal_identity kept = journal_kept_identity(e.dir, f.kept, why, paths_of(e));
    return kept.present && kept.size == now.id.size && kept.hash == now.id.hash;
}

// Why undo may not trust the entry, "" when it may: its directory or
// manifest writable by another account, a file it names that no operation
// records, a kept file that is not the journal's own.
std::string untrusted(const journal_entry &e, const journal_places &places) {
    for (const std::string &p : {e.dir, pf_join_path(e.dir, "manifest")})
        if (const std::string why = journal_writable_problem(p); !why.empty()) return p + " " + why;
    for (const journal_file &f : e.files) {
        if (const std::string why = journal_target_problem(places, f.path); !why.empty()) return f.path + " " + why;
        if (f.kept.empty()) continue;
        std::string why;
        journal_kept_identity(e.dir, f.kept, why, paths_of(e));
        if (!why.empty()) return "it " + why;
    }
    return "";
}

// Rolls back the operation that was cut short, as the undo asked for.
undo_outcome roll_back(const config_record &config, const journal_interrupted &e, bool dry_run) {
    undo_outcome out;
    const std::string what = "the interrupted operation" + (e.operation.empty() ? "" : " \"" + e.operation + "\"") +
                             " recorded in " + e.dir;
    if (!e.problem.empty()) {
        out.error = what + " cannot be rolled back: " + e.problem +
                    "; it is kept (see: ambrelutil history) and nothing was undone";
        return out;
    }
    out.actions = e.actions;
    out.rolled_back = e.operation.empty() ? e.dir : e.operation;
    if (dry_run) {
        out.ok = true;
        return out;
    }
    if (const std::string why = journal_roll_back(config, e); !why.empty()) {
        out.error = "cannot roll back " + what + ": " + why;
        return out;
    }
    out.done = out.actions.size();
    out.ok = true;
    return out;
}

}  // namespace

std::vector<history_row> journal_history(const config_record &config) {
    const std::string root = journal_root(config);
    std::vector<journal_entry> entries = root.empty() ? std::vector<journal_entry>{} : journal_load(root);
    const std::map<int, int> by = undone_by(entries, {});
    std::vector<history_row> rows;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto u = by.find(it->number);
        rows.push_back({*it, u == by.end() ? 0 : u->second});
    }
    return rows;
}

undo_outcome journal_undo(const config_record &config, int from, bool dry_run) {
    const std::string root = journal_root(config);
    if (root.empty()) return refused("the journal cannot be found: the path of dirs.dat does not resolve");
    if (!journal_limits_from_environment().on) return refused("the journal is switched off (AMBREL_JOURNAL=off)");

    if (const std::string why = journal_writable_problem(root); !why.empty())
        return refused("cannot undo: the journal " + root + " " + why + "; nothing was undone");
    const std::vector<journal_interrupted> interrupted = journal_interrupted_entries(config);
    for (const journal_interrupted &e : interrupted)
        if (e.running)
            return refused("another operation (process " + std::to_string(e.pid) +
                           ") is being recorded in the journal; undo when it has finished");
    for (const journal_interrupted &e : interrupted) {
        if (!e.problem.empty() || !e.actions.empty()) return roll_back(config, e, dry_run);
        // Cut short before it changed anything, or with every file as before already.
        if (!dry_run) journal_roll_back(config, e);
    }

    const std::vector<journal_entry> entries = journal_load(root);
    if (entries.empty()) return refused("the journal is empty: nothing to undo");
    for (const journal_entry &e : entries)
        if (!e.damage.empty())
            return refused("cannot undo: " + entry_label(e) + " is damaged: " + e.damage + "; nothing was undone (remove " +
                           e.dir + " to undo the others)");
    std::vector<int> picked;
    if (from == 0) {
        const std::map<int, int> by = undone_by(entries, {});
        for (auto it = entries.rbegin(); it != entries.rend() && picked.empty(); ++it)
            if (!by.count(it->number) && it->undoes.empty()) picked.push_back(it->number);
        if (picked.empty()) return refused("every operation in the journal has been undone: nothing to undo");
    } else {
        if (std::none_of(entries.begin(), entries.end(), [from](const journal_entry &e) { return e.number == from; }))
            return refused("the journal has no entry " + std::to_string(from) + " (see: ambrelutil history)");
        // Taking back an undo puts the entries it undid in force again, so
        // each entry is looked at after every later one has been decided.
        for (auto it = entries.rbegin(); it != entries.rend() && it->number >= from; ++it)
            if (!undone_by(entries, picked).count(it->number)) picked.push_back(it->number);
        if (picked.empty())
            return refused("entry " + std::to_string(from) + " and every later one have been undone: nothing to undo");
    }
    auto entry = [&entries](int n) -> const journal_entry & {
        return *std::find_if(entries.begin(), entries.end(), [n](const journal_entry &e) { return e.number == n; });
    };
    // Only what an operation records, where it really is; the areas of a
    // dirs.dat an entry keeps count too (it comes back first).
    journal_places places = journal_places_of(config);
    for (int n : picked)
        for (const journal_file &f : entry(n).files)
            if (f.path == places.dirs_dat && !f.kept.empty()) {
                std::string why;
                pf_host_info info;
                pf_file kept = journal_open_kept(entry(n).dir, f.kept, info, why, paths_of(entry(n)));
                std::vector<directory_record> areas;
                directory_record a;
                while (kept && areas.size() < 64 && pf_read(kept, a.bytes.data(), a.bytes.size()) == static_cast<long>(a.bytes.size()))
                    areas.push_back(a);
                journal_add_download_dirs(places, areas);
            }
    for (int n : picked)
        if (const std::string why = untrusted(entry(n), places); !why.empty())
            return refused("cannot undo " + entry_label(entry(n)) + ": " + why + "; nothing was undone");

    // The files are checked and put back under the same locks every change
    // takes (platform/bbs_lock.h), so that no other Ambrel changes one of them
    // between the check and the undo.
    std::vector<std::string> touched;
    for (int n : picked)
        for (const journal_file &f : entry(n).files) touched.push_back(f.path);
    pf_bbs_lock lock;
    if (!lock.acquire(touched, dry_run ? pf_lock_kind::shared : pf_lock_kind::exclusive))
        return refused("cannot undo: " + lock.blocked + " is locked by " + pf_holder_text(lock.holder) +
                       "; nothing was undone");

    // Every check before anything is done.
    undo_outcome out;
    out.entries = picked;
    file_states files(entries);
    for (int n : picked) {
        const journal_entry &e = entry(n);
        for (auto f = e.files.rbegin(); f != e.files.rend(); ++f) {
            if (f->kept.empty() && !f->after.present) continue;  // neither before nor after
            const file_states::state now = files.now(f->path);
            if (!holds(now, f->after) && already_back(now, e, *f)) {
                files.set(f->path, now.id);  // an undo that was cut short put it back already
                continue;
            }
            if (!holds(now, f->after))
                return refused("cannot undo " + entry_label(e) + ": " + f->path +
                               (f->after.present ? " has changed since" : " is there again") +
                               "; nothing was undone");
            undo_action a;
            a.entry = n;
            a.path = f->path;
            a.kept = f->kept;
            if (f->kept.empty()) {
                a.kind = undo_action::remove;
                files.set(f->path, {});
            } else {
                std::string why;
                const journal_identity kept = journal_kept_identity(e.dir, f->kept, why, paths_of(e));
                if (!kept.present)
                    return refused("cannot undo " + entry_label(e) + ": its copy of " + f->path +
                                   " is missing from the journal; nothing was undone");
                a.kind = f->after.present ? undo_action::put_back : undo_action::restore;
                files.set(f->path, kept);
            }
            out.actions.push_back(a);
        }
    }
    // Nothing is put back under a program that has one of the files open
    // (the BBS reading a .dir): it would go on with the file it opened.
    std::vector<std::string> written;
    for (const undo_action &a : out.actions) written.push_back(a.path);
    if (const std::optional<pf_file_user> user = pf_file_in_use(written))
        return refused("cannot undo: " + user->bbs_path + " is in use by " + pf_holder_text(user->holder) +
                       "; nothing was undone");
    if (dry_run) {
        out.ok = true;
        return out;
    }

    std::string name = "Undo";
    for (int n : picked) name += " " + std::to_string(n);
    journal_operation op(name, config);
    for (int n : picked) {
        op.note_undoes(n);
        for (const std::string &a : entry(n).areas) journal_area(a);
    }
    auto stop = [&out](std::string why) {
        out.error = std::move(why);
        return out;
    };
    for (const undo_action &a : out.actions) {
        const journal_entry &e = entry(a.entry);
        if (a.kind == undo_action::remove) {
            const journal_delete_result r = journal_delete_host(a.path);
            if (r != journal_delete_result::deleted) {
                op.finish();
                return stop(r == journal_delete_result::journal_failed ? "the journal could not be written: " + journal_failure()
                                                                       : "cannot remove " + a.path);
            }
        } else {
            const bool back = a.kind == undo_action::put_back;
            const journal_write_result r = write_back(e, a.kept, a);
            if (r != journal_write_result::written) {
                op.finish();
                return stop(r == journal_write_result::journal_failed ? "the journal could not be written: " + journal_failure()
                            : back                                    ? "cannot write " + a.path
                                                                      : "cannot put back " + a.path);
            }
        }
        ++out.done;
    }
    if (!op.finish()) return stop("the journal could not be written: " + op.failure());
    out.entry = op.number();
    out.ok = true;
    return out;
}
