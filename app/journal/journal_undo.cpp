#include "app/journal/journal_undo.h"

#include "app/journal/journal.h"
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

// Replaces the file at `to` by a copy of `from`, block by block (a kept
// file is never read whole), with the guarantees of pf_replacement.
bool put_back_content(const std::string &from, const std::string &to) {
    pf_file in = pf_open_host(from, pf_mode::read_only);
    if (!in) return false;
    pf_replacement out;
    if (!out.begin_host(to)) return false;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const long got = pf_read(in, block.data(), block.size());
        if (got < 0) return false;
        if (got == 0) break;
        if (!out.write(block.data(), static_cast<std::size_t>(got))) return false;
    }
    return out.commit();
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
    const journal_identity kept = journal_identity_of(pf_join_path(e.dir, f.kept), true);
    return kept.present && kept.size == now.id.size && kept.hash == now.id.hash;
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

    for (const journal_unfinished &u : journal_unfinished_entries(root)) {
        if (u.running)
            return refused("another operation (process " + std::to_string(u.pid) +
                           ") is being recorded in the journal; undo when it has finished");
    }
    const std::vector<journal_unfinished> stale = journal_unfinished_entries(root);
    if (!stale.empty()) {
        if (!dry_run) journal_remove_stale(root);
        return refused("the last operation recorded in " + stale.front().dir +
                       " was interrupted: its journal entry is incomplete and cannot be undone" +
                       (dry_run ? "" : " (it has been removed; undo again to take back the entry before it)"));
    }

    const std::vector<journal_entry> entries = journal_load(root);
    if (entries.empty()) return refused("the journal is empty: nothing to undo");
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
            if (f->kept.empty()) {
                a.kind = undo_action::remove;
                files.set(f->path, {});
            } else {
                const journal_identity kept = journal_identity_of(pf_join_path(e.dir, f->kept), true);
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
        const auto f = std::find_if(e.files.begin(), e.files.end(), [&a](const journal_file &x) { return x.path == a.path; });
        const std::string kept = pf_join_path(e.dir, f->kept);
        if (a.kind == undo_action::remove) {
            const journal_delete_result r = journal_delete_host(a.path);
            if (r != journal_delete_result::deleted) {
                op.finish();
                return stop(r == journal_delete_result::journal_failed ? "the journal could not be written: " + journal_failure()
                                                                       : "cannot remove " + a.path);
            }
        } else {
            const bool back = a.kind == undo_action::put_back;
            const journal_write_result r = journal_write_host(a.path, [&] {
                return back ? put_back_content(kept, a.path) : pf_host_link_or_copy(kept, a.path);
            });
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
