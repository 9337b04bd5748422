#include "app/journal/journal.h"

#include "app/bbsdata/bbs_files.h"
#include "app/journal/journal_log.h"
#include "app/journal/journal_store.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/safe_replace.h"
#include "platform/system.h"
#include "platform/temp_files.h"
#include "platform/write_gate.h"

#include "platform/host_files.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

struct journal_operation::state {
    std::string name;
    config_record config;
    journal_limits limits;
    std::string root, dir;  // the journal, and the entry being built ("" until the first change)
    pf_file log;            // the entry's log (journal_log.h)
    bool broken = false;
    std::string failure;
    pf_host_owner file_owner, dir_owner;  // dirs.dat's

    std::vector<journal_file> files;
    std::vector<bool> touched;  // the file was changed, not only kept
    std::map<std::string, std::size_t> index;
    std::vector<std::string> areas;
    std::vector<int> undoes;
    int next = 1;
    int number = 0;
    bool finished = false;
    bool ok = true;

    bool fail(const std::string &path) {
        broken = true;
        failure = path;
        return false;
    }

    // The entry's directory, made at the first change.
    bool ready() {
        if (broken) return false;
        if (!dir.empty()) return true;
        // The journal's directories and files take the owner, group and
        // reading bits of dirs.dat (a directory also the search bits where
        // reading is allowed), and only the owner may write them: undo
        // trusts no journal another account can write.
        if (const auto dirs = pf_resolve_path(dirs_dat_path(config))) {
            const pf_host_info info = pf_host_stat(*dirs, true);
            if (info.exists) file_owner = {info.mode & 0755, info.uid, info.gid, true};
        }
        dir_owner = file_owner;
        dir_owner.mode = (file_owner.mode & 0755) | ((file_owner.mode & 0444) >> 2);
        if (!pf_host_mkdir(root, dir_owner) && errno != EEXIST) return fail(root);
        const auto made = pf_make_private_dir(root, "tmp." + std::to_string(pf_process_id()) + ".");
        if (!made) return fail(root);
        dir = *made;
        // Kept after a fatal signal too: what it holds rolls the changes back.
        pf_temp_untrack(dir);
        pf_host_give(dir, dir_owner);
        const std::string log_path = pf_join_path(dir, "log");
        log = pf_host_create_log(log_path, file_owner);
        if (!log || !write_log(journal_log_start(name))) return fail(log_path);
        for (const std::string &a : areas)
            if (!write_log(journal_log_area(a))) return fail(log_path);
        return true;
    }

    std::string base() const { return pf_join_path(root, ".."); }

    bool write_log(const std::string &line) { return pf_host_append(log, line.data(), line.size()); }

    // Logs a change about to be made to the file; false (the journal
    // broken, the change not to be made) when the log cannot be written.
    bool log_change(const std::string &path, const std::string &kept, const journal_identity *expected) {
        if (write_log(journal_log_change(kept, expected, path, base()))) return true;
        return fail(pf_join_path(dir, "log"));
    }
    void log_left(const journal_file &f) { write_log(journal_log_left(f.kept, f.after, f.path, base())); }

    std::string next_name() {
        std::string name(1, 'k');  // appended, not "k" + ...: GCC 12 warns wrongly on that form
        name += std::to_string(next++);
        return name;
    }

    std::size_t add(journal_file f, bool changed) {
        index[f.path] = files.size();
        files.push_back(std::move(f));
        touched.push_back(changed);
        return files.size() - 1;
    }

    bool finish();
};

namespace {

journal_operation::state *current = nullptr;
std::string last_failure;

journal_operation::state *recording() { return current && current->limits.on && !current->finished ? current : nullptr; }

// The absolute host path a change reaches: for a replacement the file at
// the end of a symbolic link, for a deletion the entry itself.
std::string absolute(const std::string &host, bool follow) {
    std::string real;
    if (follow && pf_host_stat(host, false).link && pf_disk_realpath(host.c_str(), real)) return pf_normal_path(real);
    return pf_normal_path(pf_absolute_host_path(host));
}

bool is_no_space(int err) { return err == ENOSPC || err == EDQUOT || err == EROFS || err == EIO; }

}  // namespace

bool journal_operation::state::finish() {
    if (finished) return ok;
    finished = true;
    // A write that could not be journalled has failed its change, which
    // the operation reports; finish tells only of an entry it cannot complete.
    if (dir.empty()) return ok = true;
    std::vector<journal_file> used;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A file the operation made and removed again (a copy taken back)
        // is not there before or after: nothing to record.
        const bool made_and_removed = files[i].kept.empty() && !files[i].after.present;
        if (touched[i] && !made_and_removed)
            used.push_back(files[i]);
        else if (!files[i].kept.empty())
            pf_host_unlink(pf_join_path(dir, files[i].kept));
    }
    if (used.empty()) {
        // Nothing was changed after all (the change itself failed): no
        // entry, and no journal directory where there was none.
        log = pf_file();
        pf_remove_tree(dir);
        pf_host_rmdir_if_empty(root);
        return ok = true;
    }
    journal_entry e;
    for (const journal_file &f : used)
        if (!f.kept.empty()) e.bytes += pf_host_stat(pf_join_path(dir, f.kept), false).size;
    e.time = pf_clock_seconds();
    e.operation = name;
    e.areas = areas;
    e.undoes = undoes;
    e.files = std::move(used);
    const std::string text = journal_manifest_text(e, pf_join_path(root, ".."));
    const std::string manifest = pf_join_path(dir, "manifest");
    log = pf_file();
    if (!pf_host_write_new(manifest, text.data(), text.size(), file_owner)) {
        failure = manifest;
        pf_remove_tree(dir);
        return ok = false;
    }
    pf_host_sync_dir(dir);
    int n = 1;
    for (const std::string &name : pf_list_names(root)) {
        if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        n = std::max(n, std::stoi(name) + 1);
    }
    for (int tries = 0;; ++tries, ++n) {
        const std::string to = pf_join_path(root, std::to_string(n));
        if (pf_host_rename(dir, to)) {
            pf_temp_untrack(dir);  // complete now: no longer removed on a fatal signal
            break;
        }
        if ((errno != EEXIST && errno != ENOTEMPTY) || tries > 1000) {
            failure = to;
            return ok = false;
        }
    }
    pf_host_sync_dir(root);
    number = n;
    journal_prune(root, limits);
    return ok = true;
}

journal_operation::journal_operation(std::string name, const config_record &config) {
    if (current) return;  // joins the scope that is open
    state_ = std::make_unique<state>();
    state_->name = std::move(name);
    state_->config = config;
    state_->limits = journal_limits_from_environment();
    state_->root = journal_root(config);
    if (state_->root.empty()) state_->limits.on = false;
    current = state_.get();
}

journal_operation::~journal_operation() { finish(); }

bool journal_operation::finish() {
    if (!state_) return true;
    const bool ok = state_->finish();
    if (current == state_.get()) current = nullptr;
    return ok;
}

int journal_operation::number() const { return state_ ? state_->number : 0; }

std::string journal_operation::failure() const {
    const state *s = state_ ? state_.get() : current;
    return s ? s->failure : "";
}

void journal_operation::note_undoes(int n) {
    state *s = state_ ? state_.get() : current;
    if (s && std::find(s->undoes.begin(), s->undoes.end(), n) == s->undoes.end()) s->undoes.push_back(n);
}

bool journal_recording() { return recording() != nullptr; }

std::string journal_failure() { return last_failure; }

namespace {

// Before a file (host path) is replaced: keeps its old content, or that it
// was not there, once per operation, and logs the change with what it will
// leave there (`expected`, when known). False when the journal could not
// keep it: the file must not be replaced.
bool keep_host(const std::string &host_path, const journal_identity *expected) {
    journal_operation::state *s = recording();
    if (!s) return true;
    const std::string key = absolute(host_path, true);
    if (!s->ready()) {
        last_failure = s->failure;
        return false;
    }
    auto it = s->index.find(key);
    if (it == s->index.end()) {
        journal_file f;
        f.path = key;
        if (pf_host_stat(key, true).exists) {
            const std::string name = s->next_name();
            const std::string dest = pf_join_path(s->dir, name);
            if (!pf_host_link_or_copy(key, dest)) {
                s->fail(dest);
                last_failure = dest;
                return false;
            }
            f.kept = name;
        }
        it = s->index.find(s->files[s->add(std::move(f), false)].path);
    }
    if (!s->log_change(key, s->files[it->second].kept, expected)) {
        last_failure = s->failure;
        return false;
    }
    return true;
}

// After a kept file was replaced: what it now holds, its hash given by
// `hash` or, without it, read from the disk.
void record_written(const std::string &host_path, const std::function<std::uint64_t()> &hash) {
    journal_operation::state *s = recording();
    if (!s) return;
    const auto it = s->index.find(absolute(host_path, true));
    if (it == s->index.end()) return;
    journal_identity id = journal_identity_of(it->first, !hash);
    if (hash) id.hash = hash();
    s->files[it->second].after = id;
    s->touched[it->second] = true;
    s->log_left(s->files[it->second]);
}

// Keep, write, record: the one order every replacement takes.
journal_write_result keep_write_record(const std::string &host_path, const std::function<bool()> &writer,
                                       const std::function<std::uint64_t()> &hash) {
    journal_identity expected;
    expected.present = true;
    if (hash) expected.hash = hash();
    if (!keep_host(host_path, hash ? &expected : nullptr)) return journal_write_result::journal_failed;
    if (!writer()) return journal_write_result::file_failed;
    record_written(host_path, hash);
    return journal_write_result::written;
}

}  // namespace

journal_write_result journal_write_host(const std::string &host_path, const std::function<bool()> &writer,
                                        const journal_hasher *content) {
    std::function<std::uint64_t()> hash;
    if (content) hash = [content] { return content->digest(); };
    return keep_write_record(host_path, writer, hash);
}

journal_write_result journal_replace(std::string_view bbs_path, const void *data, std::size_t n,
                                     std::string_view like) {
    auto replace = [&] { return pf_replace_file(bbs_path, data, n, like); };
    const auto host = recording() ? pf_resolve_path(bbs_path) : std::nullopt;
    if (!host) return replace() ? journal_write_result::written : journal_write_result::file_failed;
    return keep_write_record(*host, replace, [data, n] { return journal_hash(data, n); });
}

journal_delete_result journal_delete_host(const std::string &host_path) {
    journal_operation::state *s = recording();
    if (!s) return pf_host_unlink(host_path) ? journal_delete_result::deleted : journal_delete_result::file_failed;
    const std::string key = absolute(host_path, false);
    if (!s->ready()) {
        last_failure = s->failure;
        return journal_delete_result::journal_failed;
    }
    const journal_identity gone;
    if (const auto it = s->index.find(key); it != s->index.end()) {
        // Kept or made by this operation already: its old content is in the entry.
        if (!s->log_change(key, s->files[it->second].kept, &gone)) {
            last_failure = s->failure;
            return journal_delete_result::journal_failed;
        }
        if (!pf_host_unlink(key)) return journal_delete_result::file_failed;
        s->files[it->second].after = {};
        s->touched[it->second] = true;
        s->log_left(s->files[it->second]);
        return journal_delete_result::deleted;
    }
    const std::string name = s->next_name();
    const std::string dest = pf_join_path(s->dir, name);
    if (!s->log_change(key, name, &gone)) {
        last_failure = s->failure;
        return journal_delete_result::journal_failed;
    }
    if (!pf_host_rename(key, dest)) {
        const int err = errno;
        if (err != EXDEV) {
            if (!is_no_space(err)) return journal_delete_result::file_failed;
            s->fail(dest);
            last_failure = dest;
            return journal_delete_result::journal_failed;
        }
        if (!pf_host_link_or_copy(key, dest)) {
            s->fail(dest);
            last_failure = dest;
            return journal_delete_result::journal_failed;
        }
        if (!pf_host_unlink(key)) {
            pf_host_unlink(dest);
            return journal_delete_result::file_failed;
        }
    }
    journal_file f;
    f.path = key;
    f.kept = name;
    s->log_left(s->files[s->add(std::move(f), true)]);
    return journal_delete_result::deleted;
}

journal_delete_result journal_delete(std::string_view bbs_path) {
    if (!recording()) return pf_delete(bbs_path) ? journal_delete_result::deleted : journal_delete_result::file_failed;
    const auto host = pf_resolve_path(bbs_path);
    if (!host) return journal_delete_result::file_failed;
    return journal_delete_host(*host);
}

void journal_area(std::string_view name) {
    journal_operation::state *s = recording();
    if (!s) return;
    std::string n(name);
    while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
    if (std::find(s->areas.begin(), s->areas.end(), n) != s->areas.end()) return;
    s->areas.push_back(n);
    if (!s->dir.empty()) s->write_log(journal_log_area(n));
}
