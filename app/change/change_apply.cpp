#include "app/change/change_apply.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/bbsdata/ext_stream.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/whole_file.h"
#include "app/change/download_files.h"
#include "app/change/plan_images.h"
#include "app/journal/journal.h"
#include "app/journal/journal_rollback.h"
#include "platform/bbs_lock.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/open_check.h"
#include "platform/path.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>

int plan_in_use_wait_ms = 10000;

namespace {

constexpr auto in_use_poll = std::chrono::milliseconds(100);

enum class file_type { dir, ext, dirs_dat };

// One affected BBS file: as last read, then as each phase leaves it.
struct bbs_file {
    std::string path;
    file_type type = file_type::dir;
    step_result::code_t loaded = step_result::done;  // done, missing, unreadable or locked
    pf_holder holder;                                 // locked: who holds it
    dir_image image;  // the file's bytes (for a .dir file, its records)
    // A .dir file that is not there: the empty area the BBS would make (its
    // header alone), which only an insertion writes, so creating the file.
    bool absent = false;
    // dirs.dat: the area table as the plan sees it, with the areas its
    // steps so far inserted and removed.
    std::vector<directory_record> table;
};

// A step's code for what became of its file's replacement.
step_result::code_t written_code(journal_write_result w) {
    switch (w) {
    case journal_write_result::written:
        return step_result::done;
    case journal_write_result::journal_failed:
        return step_result::journal;
    case journal_write_result::file_failed:
        break;
    }
    return step_result::failed;
}

bool is_record_step(step_kind k) {
    return k == step_kind::insert_record || k == step_kind::remove_record || k == step_kind::rewrite_record ||
           k == step_kind::sort_records;
}
bool is_ext_step(step_kind k) {
    return k == step_kind::put_ext || k == step_kind::remove_ext || k == step_kind::copy_ext;
}
bool is_area_step(step_kind k) { return k == step_kind::insert_area || k == step_kind::remove_area; }
bool is_download_step(step_kind k) {
    return k == step_kind::copy_download || k == step_kind::delete_download || k == step_kind::link_download ||
           k == step_kind::import_file || k == step_kind::delete_host;
}

// The directory part of a BBS path, its separator kept ("FILES\NEW\" of
// "FILES\NEW\X.ZIP"); "" for a name alone.
std::string directory_of(const std::string &bbs_path) {
    const std::size_t end = bbs_path.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : bbs_path.substr(0, end + 1);
}

// The most of dirs.dat a change reads and carries: far more than its 64
// areas (9,024 bytes) take. A longer file is damaged and left as it is.
constexpr std::size_t dirs_dat_limit = 1 << 20;

// Whether an .EXT file holds no more entries than an area has records,
// walked header by header (ext_stream.h) before any of it is read whole;
// else `code` says why not.
bool ext_entries_fit(pf_file &file, step_result::code_t &code) {
    ext_stream walk(file);
    ext_entry e;
    ext_header h;
    while (walk.next(e, h)) {
    }
    if (walk.too_long())
        code = step_result::damaged;
    else if (walk.failed())
        code = step_result::unreadable;
    return code == step_result::done;
}

// Reads a file as its writer may open it (for reading and writing), through
// `through` when it is given (the descriptor of a watch, which an open for
// writing by this process would break), else through a descriptor of its
// own. A missing .EXT file is an empty one, which the first write creates; a
// .dir file that is not there at all is an empty area, which the first
// insertion creates with the BBS's header (dir_header::fresh); dirs.dat, and
// a .dir that is there but no regular file, cannot be changed. A file longer
// than such a file can be
// (a .dir beyond its header and 65,535 records, an .EXT beyond
// ext_image_limit or with more entries than an area has, dirs.dat beyond
// dirs_dat_limit) is damaged: it is read no further and never written.
bbs_file load(const std::string &path, file_type type, pf_file *through = nullptr) {
    bbs_file f;
    f.path = path;
    f.type = type;
    const bool watched = through && through->is_open();
    pf_file own;
    if (!watched) own = pf_open(path, pf_mode::read_write);
    pf_file &handle = watched ? *through : own;
    if (!handle || (watched && !pf_may_write(path))) {
        if (pf_is_regular_file(path)) {
            f.loaded = step_result::unreadable;
        } else if (type == file_type::dir && !pf_file_id_of(path)) {
            f.absent = true;
            const dir_header h = dir_header::fresh(0);
            f.image.bytes.assign(h.bytes.begin(), h.bytes.end());
        } else if (type != file_type::ext) {
            f.loaded = step_result::missing;
        }
        return f;
    }
    if (type == file_type::dir) {
        const dir_image_read read = read_dir_image(handle, f.image.bytes);
        if (read != dir_image_read::whole)
            f.loaded = read == dir_image_read::too_large ? step_result::damaged : step_result::unreadable;
    } else if (type != file_type::ext || ext_entries_fit(handle, f.loaded)) {
        const whole_file_read read =
            read_whole_file(handle, f.image.bytes, type == file_type::ext ? ext_image_limit : dirs_dat_limit);
        if (read != whole_file_read::whole)
            f.loaded = read == whole_file_read::too_large ? step_result::damaged : step_result::unreadable;
    }
    if (f.loaded != step_result::done) {
        f.image.bytes.clear();
        f.image.bytes.shrink_to_fit();
    }
    return f;
}

class applier {
public:
    applier(const config_record &config, const change_plan &plan, const plan_waiter *waiter)
        : config_(config), plan_(plan), waiter_(waiter) {
        result_.steps.resize(plan.steps.size());
        made_copy_.assign(plan.steps.size(), false);
    }

    plan_result run() {
        if (plan_.empty()) return result_;
        // An operation cut short is rolled back before anything is read.
        if (journal_recording()) journal_roll_back_interrupted(config_);
        note_areas();
        load_all();
        check_all();
        std::set<int> phases;
        for (const plan_step &s : plan_.steps) phases.insert(s.phase);
        for (int phase : phases) run_phase(phase);
        for (std::size_t i = 0; i < plan_.steps.size(); ++i)
            if (!settled_[i]) result_.steps[i].code = step_result::skipped;
        return result_;
    }

private:
    const config_record &config_;
    const change_plan &plan_;
    const plan_waiter *waiter_;
    bool waiting_ = false;  // the waiter has been told of a file in use
    plan_result result_;
    std::map<std::string, bbs_file> files_;
    std::set<int> failed_items_;
    std::vector<bool> made_copy_;  // a copy or a second name, made and not taken back
    std::set<int> copied_items_;  // items with a copy or second name made and not taken back
    std::vector<bool> settled_ = std::vector<bool>(plan_.steps.size(), false);
    // For each insertion carried out: the header's upload time before it.
    std::map<std::size_t, std::uint32_t> header_time_before_;
    std::set<std::size_t> undone_;  // insertions taken back

    const directory_record &area(int i) const { return plan_.areas.at(static_cast<std::size_t>(i)); }

    // The file a step writes ("" for download files).
    std::string written_file(const plan_step &s) const {
        if (is_record_step(s.kind)) return area_dir_path(config_, area(s.area));
        if (s.kind == step_kind::copy_ext) return area_ext_path(config_, area(s.target));
        if (is_ext_step(s.kind)) return area_ext_path(config_, area(s.area));
        if (is_area_step(s.kind)) return dirs_dat_path(config_);
        return "";
    }

    bbs_file &file(const std::string &path) { return files_.at(path); }

    // The areas the journal's entry names.
    void note_areas() const {
        if (!journal_recording()) return;
        for (const plan_step &s : plan_.steps) {
            if (is_area_step(s.kind)) journal_area(s.area_record.name());
            if (s.area >= 0 && static_cast<std::size_t>(s.area) < plan_.areas.size()) journal_area(area(s.area).name());
            if (s.target >= 0 && static_cast<std::size_t>(s.target) < plan_.areas.size()) journal_area(area(s.target).name());
        }
    }

    // The file whose owner, group and mode a new file takes: for a first
    // .EXT file, its area's .dir file; for a first .dir file, dirs.dat.
    std::string sibling_of(const plan_step &s) const {
        if (is_record_step(s.kind)) return dirs_dat_path(config_);
        if (!is_ext_step(s.kind)) return "";
        return area_dir_path(config_, area(s.kind == step_kind::copy_ext ? s.target : s.area));
    }

    void ensure_loaded(const std::string &path, file_type type, const pf_bbs_lock &lock) {
        if (files_.count(path)) return;
        bbs_file f;
        if (lock.held()) {
            f = load(path, type);
        } else {
            f.path = path;
            f.type = type;
            f.loaded = step_result::locked;
            f.holder = lock.holder;
        }
        if (type == file_type::dirs_dat) f.table = plan_.areas;
        files_.emplace(path, std::move(f));
    }

    // Every file the plan reads or writes, with the type it is read as.
    std::vector<std::pair<std::string, file_type>> affected_files() const {
        std::vector<std::pair<std::string, file_type>> all;
        for (const plan_step &s : plan_.steps) {
            if (is_download_step(s.kind)) continue;
            const file_type type = is_ext_step(s.kind)    ? file_type::ext
                                   : is_area_step(s.kind) ? file_type::dirs_dat
                                                          : file_type::dir;
            all.emplace_back(written_file(s), type);
            if (s.kind == step_kind::copy_ext) all.emplace_back(area_ext_path(config_, area(s.area)), file_type::ext);
        }
        return all;
    }

    // The first reading, for the checks made before anything is written:
    // all files under one shared lock, so that they are seen as of one moment.
    void load_all() {
        const auto all = affected_files();
        std::vector<std::string> paths;
        for (const auto &[path, type] : all) paths.push_back(path);
        pf_bbs_lock lock;
        acquire(lock, paths, pf_lock_kind::shared);
        for (const auto &[path, type] : all) ensure_loaded(path, type, lock);
    }

    // Waits a step of the wait for a file in use, telling the waiter; false
    // when the wait is over (the time is up or the operator gave it up).
    bool wait_for(const pf_file_user &user, std::chrono::steady_clock::time_point deadline) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        waiting_ = true;
        if (waiter_ && waiter_->waiting && !waiter_->waiting(user.bbs_path, user.holder, plan_wait::in_use))
            return false;
        std::this_thread::sleep_for(in_use_poll);
        return true;
    }

    // Takes the locks, the waiter told while another process holds one and
    // the wait over once they are had or given up.
    bool acquire(pf_bbs_lock &lock, const std::vector<std::string> &paths, pf_lock_kind kind) {
        bool told = false;
        pf_lock_waiting tell;
        if (waiter_ && waiter_->waiting)
            tell = [this, &told](const std::string &file, const pf_holder &holder) {
                told = waiting_ = true;
                return waiter_->waiting(file, holder, plan_wait::locked);
            };
        const bool held = lock.acquire(paths, kind, tell);
        if (told) wait_over();
        return held;
    }

    void wait_over() {
        if (waiting_ && waiter_ && waiter_->done) waiter_->done();
        waiting_ = false;
    }

    static std::chrono::steady_clock::time_point in_use_deadline() {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(plan_in_use_wait_ms);
    }

    bool item_live(int item) const { return !failed_items_.count(item); }

    void settle(std::size_t i, step_result::code_t code, std::string path, const pf_holder &holder = {}) {
        result_.steps[i] = {code, std::move(path), holder};
        settled_[i] = true;
        const plan_step &s = plan_.steps[i];
        if (result_.steps[i].failure() && s.stops_item) {
            failed_items_.insert(s.item);
            if (s.undoes_item) undo(s.item);
        }
    }

    // Whether a step finds what it works on in the file as it is now. Only
    // an insertion works on a .dir file that is not there. `names`, when
    // given, are the file's counted names.
    static step_result::code_t check(const plan_step &s, const bbs_file &f,
                                     const std::unordered_set<std::string> *names = nullptr) {
        if (f.loaded != step_result::done) return f.loaded;
        if (f.absent && s.kind != step_kind::insert_record) return step_result::missing;
        return plan_step_finds_its_place(s, f.image, f.table, names) ? step_result::done : step_result::changed;
    }

    // Before anything is written: every step against the files as read. The
    // names of a .dir file that insertions must not find are gathered once.
    void check_all() {
        std::map<std::string, std::unordered_set<std::string>> names_of;
        for (std::size_t i = 0; i < plan_.steps.size(); ++i) {
            const plan_step &s = plan_.steps[i];
            if (is_download_step(s.kind) || !item_live(s.item)) continue;
            const std::string path = written_file(s);
            const std::unordered_set<std::string> *names = nullptr;
            if (s.kind == step_kind::insert_record && s.unique_name && file(path).loaded == step_result::done) {
                auto at = names_of.find(path);
                if (at == names_of.end()) at = names_of.emplace(path, counted_names(file(path).image)).first;
                names = &at->second;
            }
            step_result::code_t code = check(s, file(path), names);
            std::string named = path;
            pf_holder holder = file(path).holder;
            if (code == step_result::done && s.kind == step_kind::copy_ext) {
                const bbs_file &source = file(area_ext_path(config_, area(s.area)));
                if (source.loaded != step_result::done) {
                    code = source.loaded;
                    named = source.path;
                    holder = source.holder;
                }
            }
            if (code != step_result::done) settle(i, code, named, holder);
        }
    }

    // The steps of a phase on one file, carried out with one replacement:
    // under the file's lock, the file read again, the new image built from
    // it as it is now (plan_images.h), and renamed in when no other process
    // has the file open.
    void run_file(int phase, const std::string &path) {
        const auto deadline = in_use_deadline();
        while (attempt_file(phase, path, deadline)) {
        }
        wait_over();
    }

    // One attempt at it; true when another must follow (a refused step
    // asks for the image to be built again, or the file is waited for).
    bool attempt_file(int phase, const std::string &path, std::chrono::steady_clock::time_point deadline) {
        std::vector<std::string> paths{path};
        const std::vector<std::size_t> todo = steps_on(phase, path, paths);
        if (todo.empty()) return false;
        pf_bbs_lock lock;
        if (!acquire(lock, paths, pf_lock_kind::exclusive)) {
            for (std::size_t i : todo) settle(i, step_result::locked, lock.blocked, lock.holder);
            return false;
        }
        // Watched from before the read until after the rename: no other
        // writer opens, locks or replaces the file unseen in between. A
        // file another writer has open is still read: steps that change
        // nothing in it need not wait.
        pf_write_watch watch;
        const bool in_use = watch.begin(path) == pf_write_watch::start::in_use;
        reload(paths, in_use ? nullptr : &watch);
        bbs_file &f = file(path);
        if (f.loaded != step_result::done) {
            for (std::size_t i : todo) settle(i, f.loaded, path);
            return false;
        }
        if (f.absent) {
            std::vector<std::size_t> inserting;
            for (std::size_t i : todo) {
                if (check(plan_.steps[i], f) == step_result::done)
                    inserting.push_back(i);
                else
                    settle(i, step_result::missing, path);
            }
            if (inserting.size() != todo.size()) return !inserting.empty();
        }
        plan_image image = build(f, todo);
        if (image.rebuild) return true;
        if (image.applied.empty()) return false;
        if (image.changed && image.changed->bytes != f.image.bytes) {
            // Another writer came while the image was made: it is made
            // again from the file as that writer leaves it.
            if (in_use || !watch.intact()) return wait_or_give_up(lock, watch, image.applied, path, deadline);
            if (!replace(f, image)) return false;
        }
        watch.end();
        const std::uint32_t time_before = f.image.header().upload_time();
        for (std::size_t i : image.applied)
            if (plan_.steps[i].kind == step_kind::insert_record) header_time_before_[i] = time_before;
        if (image.changed) f.image.bytes = std::move(image.changed->bytes);
        f.table = std::move(image.table);
        for (std::size_t i : image.applied)
            settle(i, image.not_found.count(i) ? step_result::not_needed : step_result::done, path);
        return false;
    }

    // The file is in use by another writer: the lock and the watch are let
    // go (never held while waiting) and the attempt made again after a step
    // of the wait (true), or, the wait over, the steps fail as in_use.
    bool wait_or_give_up(pf_bbs_lock &lock, pf_write_watch &watch, const std::vector<std::size_t> &steps,
                         const std::string &path, std::chrono::steady_clock::time_point deadline) {
        watch.end();
        lock.release();
        if (wait_for(watch.user, deadline)) return true;
        for (std::size_t i : steps) settle(i, step_result::in_use, path, watch.user.holder);
        return false;
    }

    // The phase's steps not yet settled that write the file, in plan order;
    // `paths` gets the .EXT files their copies read.
    std::vector<std::size_t> steps_on(int phase, const std::string &path, std::vector<std::string> &paths) const {
        std::vector<std::size_t> todo;
        for (std::size_t i = 0; i < plan_.steps.size(); ++i) {
            const plan_step &s = plan_.steps[i];
            if (s.phase != phase || settled_[i] || is_download_step(s.kind) || !item_live(s.item)) continue;
            if (written_file(s) != path) continue;
            todo.push_back(i);
            if (s.kind == step_kind::copy_ext) paths.push_back(area_ext_path(config_, area(s.area)));
        }
        return todo;
    }

    // The files read again as they are now, the area table kept; the
    // watched one through its watch.
    void reload(const std::vector<std::string> &paths, pf_write_watch *watch = nullptr) {
        for (std::size_t k = 0; k < paths.size(); ++k) {
            const std::string &p = paths[k];
            // A copy within the watched file reads it once: this process
            // opening it again for writing would break its own watch.
            if (k > 0 && p == paths[0]) continue;
            bbs_file &g = file(p);
            bbs_file fresh = load(p, g.type, watch && k == 0 ? &watch->file() : nullptr);
            fresh.table = std::move(g.table);
            g = std::move(fresh);
        }
    }

    // The new image the steps make of the file; those refused are settled
    // as changed.
    plan_image build(const bbs_file &f, const std::vector<std::size_t> &todo) {
        const plan_ext_source ext_of = [this](int a) -> const std::vector<unsigned char> & {
            return file(area_ext_path(config_, area(a))).image.bytes;
        };
        plan_image image = build_plan_image(plan_, todo, f.image, f.table, failed_items_, ext_of);
        for (std::size_t i : image.refused) settle(i, step_result::changed, f.path);
        return image;
    }

    // Renames the new image in, kept by the journal first; false (its steps
    // settled) when it could not be.
    bool replace(const bbs_file &f, const plan_image &image) {
        const std::vector<unsigned char> &bytes = image.changed->bytes;
        const journal_write_result w =
            journal_replace(f.path, bytes.data(), bytes.size(), sibling_of(plan_.steps[image.applied.front()]));
        if (w == journal_write_result::written) return true;
        const std::string named = w == journal_write_result::journal_failed ? journal_failure() : f.path;
        for (std::size_t i : image.applied) settle(i, written_code(w), named);
        return false;
    }

    // Waits until no other process has the download file open; false (the
    // step settled as in_use) when the wait is over first.
    bool download_free(std::size_t i, const std::string &path) {
        const auto deadline = in_use_deadline();
        bool free = true;
        while (auto user = pf_file_in_use({path})) {
            if (wait_for(*user, deadline)) continue;
            settle(i, step_result::in_use, path, user->holder);
            free = false;
            break;
        }
        wait_over();
        return free;
    }

    bool item_copied(int item) const { return copied_items_.count(item) != 0; }

    // Each area's download directory is listed once for the plan
    // (area_file_index), so that a file it does not hold is passed over
    // without a search of the directory for each name. A name this plan has
    // copied into a directory is asked of the disk again.
    std::map<std::string, area_file_index> indexes_;
    std::set<std::string> copied_in_;  // area path, NUL, the plain name in upper case

    static std::string copy_key(const directory_record &a, const std::string &name) {
        return std::string(a.path()) + '\0' + pf_upper(pf_plain_name(name));
    }

    bool surely_absent(const directory_record &a, const std::string &name) {
        if (copied_in_.count(copy_key(a, name))) return false;
        const std::string path(a.path());
        auto at = indexes_.find(path);
        if (at == indexes_.end()) at = indexes_.emplace(path, area_file_index(a)).first;
        return !at->second.present(name);
    }

    // Settles a copy or a second name by what became of it; a file made
    // (`made` in the directory of `where`) is noted, for the deletion of the
    // first that waits for it and for taking it back.
    void settle_made(std::size_t i, copy_outcome outcome, const std::string &from, const directory_record &where,
                     const std::string &made) {
        switch (outcome) {
        case copy_outcome::copied:
            made_copy_[i] = true;
            copied_items_.insert(plan_.steps[i].item);
            copied_in_.insert(copy_key(where, made));
            settle(i, step_result::done, from);
            break;
        case copy_outcome::source_missing:
        case copy_outcome::same_file:
            settle(i, step_result::not_needed, from);
            break;
        case copy_outcome::name_taken:
            settle(i, step_result::changed, area_file_path(where, made).value_or(made));
            break;
        case copy_outcome::failed:
            settle(i, step_result::failed, from);
            break;
        case copy_outcome::no_target:
            settle(i, step_result::no_target, directory_of(area_file_path(where, made).value_or(made)));
            break;
        case copy_outcome::journal_failed:
            settle(i, step_result::journal, journal_failure());
            break;
        }
    }

    // A host file brought into an area, or a host file deleted.
    void run_host_file(std::size_t i) {
        const plan_step &s = plan_.steps[i];
        if (s.kind == step_kind::delete_host) {
            if (!pf_host_stat(s.text, false).exists) {
                settle(i, step_result::not_needed, s.text);
                return;
            }
            // Not journalled: undo changes only the BBS's own files, and the
            // item's earlier steps have the file in its area already.
            settle(i, pf_host_unlink(s.text) ? step_result::done : step_result::failed, s.text);
            return;
        }
        const std::optional<std::string> path = area_file_path(area(s.area), s.name);
        const bool absent = surely_absent(area(s.area), s.name);
        if (path && !absent && file_exists(*path) && !download_free(i, *path)) return;
        const copy_outcome outcome =
            import_host_file(s.text, area(s.area), s.name, area_dir_path(config_, area(s.area)), absent);
        // The file to bring in is gone: the item fails, its record is not made.
        if (outcome == copy_outcome::source_missing) return settle(i, step_result::missing, s.text);
        settle_made(i, outcome, path.value_or(s.name), area(s.area), s.name);
    }

    void run_download(std::size_t i) {
        const plan_step &s = plan_.steps[i];
        if (s.kind == step_kind::import_file || s.kind == step_kind::delete_host) return run_host_file(i);
        // A name that is not plain names no file (area_file_path): nothing
        // is copied or deleted, and the step names the record's name only.
        const std::optional<std::string> path = area_file_path(area(s.area), s.name);
        const std::string from = path ? *path : s.name;
        if (s.kind == step_kind::link_download) {
            // A second name disturbs no reader of the file: nothing is waited for.
            const copy_outcome outcome = surely_absent(area(s.area), s.name)
                                             ? copy_outcome::source_missing
                                             : link_download(area(s.area), s.name, s.new_name);
            return settle_made(i, outcome, from, area(s.area), s.new_name);
        }
        if (s.kind == step_kind::copy_download) {
            if (path && !surely_absent(area(s.area), s.name) && !download_free(i, *path)) return;
            const copy_outcome outcome = surely_absent(area(s.area), s.name)
                                             ? copy_outcome::source_missing
                                             : copy_download(area(s.area), area(s.target), s.name);
            return settle_made(i, outcome, from, area(s.target), s.name);
        }
        if ((s.after_copy && !item_copied(s.item)) || !path || surely_absent(area(s.area), s.name) || !file_exists(*path)) {
            settle(i, step_result::not_needed, from);
            return;
        }
        if (!download_free(i, *path)) return;
        switch (journal_delete(*path)) {
        case journal_delete_result::deleted:
            settle(i, step_result::done, from);
            break;
        case journal_delete_result::file_failed:
            settle(i, step_result::failed, from);
            break;
        case journal_delete_result::journal_failed:
            settle(i, step_result::journal, journal_failure());
            break;
        }
    }

    void run_phase(int phase) {
        std::set<std::string> done_files;
        for (std::size_t i = 0; i < plan_.steps.size(); ++i) {
            const plan_step &s = plan_.steps[i];
            if (s.phase != phase || settled_[i] || !item_live(s.item)) continue;
            if (is_download_step(s.kind)) {
                run_download(i);
                continue;
            }
            const std::string path = written_file(s);
            if (done_files.insert(path).second) run_file(phase, path);
        }
    }

    // Takes back the copies, second names, insertions and renamed entries
    // the item has made, latest first.
    void undo(int item) {
        for (std::size_t k = plan_.steps.size(); k-- > 0;) {
            const plan_step &s = plan_.steps[k];
            if (s.item != item || !settled_[k] || result_.steps[k].code != step_result::done) continue;
            if ((s.kind == step_kind::copy_download || s.kind == step_kind::link_download ||
                 s.kind == step_kind::import_file) &&
                made_copy_[k])
                undo_copy(k);
            else if (s.kind == step_kind::insert_record)
                undo_insertion(k);
            else if (s.kind == step_kind::copy_ext && !s.new_name.empty())
                undo_entry_copy(k);
        }
    }

    void undo_copy(std::size_t k) {
        const plan_step &s = plan_.steps[k];
        // Made only under a plain name, so the path is there.
        const std::optional<std::string> copy = s.kind == step_kind::link_download ? area_file_path(area(s.area), s.new_name)
                                                : s.kind == step_kind::import_file ? area_file_path(area(s.area), s.name)
                                                                                   : area_file_path(area(s.target), s.name);
        const bool removed = copy && journal_delete(*copy) == journal_delete_result::deleted;
        made_copy_[k] = false;
        copied_items_.erase(s.item);
        result_.undone.push_back(
            {static_cast<int>(k), {removed ? step_result::done : step_result::failed, copy.value_or(s.name)}});
    }

    // The header's upload time that the insertion k raised goes back to what
    // it was, or to the newest of the plan's other insertions into the file
    // still there; a time another program set since stays.
    void lower_header_time(std::size_t k, const std::string &path, std::vector<unsigned char> &image) const {
        auto before = header_time_before_.find(k);
        if (before == header_time_before_.end() || image.size() < dir_record_size) return;
        dir_header h;
        std::copy_n(image.begin(), dir_record_size, h.bytes.begin());
        if (h.upload_time() != plan_.steps[k].record.upload_time() || before->second >= h.upload_time()) return;
        std::uint32_t time = before->second;
        for (const auto &[other, was] : header_time_before_) {
            const plan_step &s = plan_.steps[other];
            if (other == k || written_file(s) != path || result_.steps[other].code != step_result::done) continue;
            if (undone_.count(other)) continue;
            time = std::max(time, std::min(s.record.upload_time(), h.upload_time()));
        }
        h.set_upload_time(time);
        std::copy(h.bytes.begin(), h.bytes.end(), image.begin());
    }

    // Takes a step back in its file as it is now, under the file's lock:
    // `without` gives the file's image without the step's change (nothing
    // when the change is not found there, so the file has changed since).
    using image_without = std::function<std::optional<std::vector<unsigned char>>(const bbs_file &)>;
    void take_back_in_file(std::size_t k, const image_without &without) {
        const std::string path = written_file(plan_.steps[k]);
        pf_bbs_lock lock;
        if (!acquire(lock, {path}, pf_lock_kind::exclusive)) {
            result_.undone.push_back({static_cast<int>(k), {step_result::locked, path, lock.holder}});
            return;
        }
        pf_write_watch watch;
        if (watch.begin(path) == pf_write_watch::start::in_use) {
            result_.undone.push_back({static_cast<int>(k), {step_result::in_use, path, watch.user.holder}});
            return;
        }
        reload({path}, &watch);
        bbs_file &f = file(path);
        std::optional<std::vector<unsigned char>> image;
        if (f.loaded == step_result::done) image = without(f);
        step_result::code_t code = image ? step_result::done : step_result::changed;
        if (image && *image != f.image.bytes) {
            if (!watch.intact()) {
                result_.undone.push_back({static_cast<int>(k), {step_result::in_use, path, watch.user.holder}});
                return;
            }
            code = written_code(journal_replace(path, image->data(), image->size()));
            if (code == step_result::done) f.image.bytes = std::move(*image);
        }
        result_.undone.push_back({static_cast<int>(k), {code, path}});
    }

    // The record comes out of the file again.
    void undo_insertion(std::size_t k) {
        const file_record &record = plan_.steps[k].record;
        take_back_in_file(k, [this, k, &record](const bbs_file &f) -> std::optional<std::vector<unsigned char>> {
            const std::uint32_t d = find_record(f.image, identity_of(record, 1));
            if (!d) return std::nullopt;
            std::vector<unsigned char> without = image_without_record(f.image, d);
            lower_header_time(k, f.path, without);
            return without;
        });
        if (result_.undone.back().result.code == step_result::done) undone_.insert(k);
    }

    // A rename's entry under the new name comes out of the .EXT file again:
    // the record kept its old name.
    void undo_entry_copy(std::size_t k) {
        ext_names names;
        names.add(plan_.steps[k].new_name, true);
        take_back_in_file(k, [&names](const bbs_file &f) -> std::optional<std::vector<unsigned char>> {
            return ext_image_without(f.image.bytes, names);
        });
    }
};

}  // namespace

bool plan_result::item_ok(const change_plan &plan, int item) const {
    for (std::size_t i = 0; i < plan.steps.size() && i < steps.size(); ++i)
        if (plan.steps[i].item == item && steps[i].failure()) return false;
    return true;
}

plan_result apply_plan(const config_record &config, const change_plan &plan, const plan_waiter *waiter) {
    return applier(config, plan, waiter).run();
}
