/*
 * Decides what becomes of the TICs in the inbound directories and, on a retry, in the bad
 * directory, then carries it out. gather reads them, run sorts them, and decide judges them one by
 * one, seeing in area_state what earlier decisions planned. The steps collect in plan_, tied to
 * their reports by item number. Outside a dry run, run then applies the plan under the journal,
 * deletes the source files of what succeeded, saves the origins and last deals with the bad TICs.
 * Reports and pending TICs share their indexes, which that last pass relies on.
 */
#include "app/toss/toss_run.h"

#include "app/archive_desc/desc_reader.h"
#include "app/bbsdata/area_lookup.h"
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/insert_record.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/recorded_names.h"
#include "app/bbsdata/whole_file.h"
#include "app/change/change_apply.h"
#include "app/change/file_plans.h"
#include "app/toss/bad_dir.h"
#include "app/bbsdata/crc32.h"
#include "app/toss/toss_origins.h"
#include "app/journal/journal.h"
#include "app/journal/journal_store.h"
#include "platform/dir_search.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/path.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <optional>
#include <set>

namespace {

// A TIC is a few lines; a longer file is no TIC.
constexpr std::size_t tic_limit = 1 << 20;

// A directory's entries, looked up as the resolver does: the exact name,
// else the smallest equal to it without regard to case.
struct dir_entries {
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> folded;  // upper case -> smallest entry

    explicit dir_entries(const std::vector<std::string> &names) {
        for (const std::string &n : names) {
            exact.insert(n);
            auto [at, fresh] = folded.emplace(pf_upper(n), n);
            // Makes the choice independent of the order of the listing: of "a.zip" and "A.ZIP" the
            // slot ends with "A.ZIP", as capitals sort first.
            if (!fresh && n < at->second) at->second = n;
        }
    }
};

// A TIC that was read and waits for its decision. The TICs of one directory share dir_names, which
// shows the directory as it was when gathered, not after files were moved or deleted.
struct pending_tic {
    std::string dir, name;  // host directory and the TIC's name there
    bool secure = false, from_bad = false;
    tic_reading reading;
    std::int64_t tic_time = 0;
    std::shared_ptr<const dir_entries> dir_names;  // the directory's entries, for the payload found case-blind
    std::uint64_t order = 0;
};

// Something must stand before the extension: "A.tic" is a TIC, ".TIC" alone is not.
bool ends_tic(const std::string &name) {
    return name.size() > 4 && pf_upper(name.substr(name.size() - 4)) == ".TIC";
}

// The entry of a directory that a name reaches.
std::optional<std::string> entry_named(const std::shared_ptr<const dir_entries> &dir, const std::string &name) {
    if (dir->exact.count(name)) return name;
    const auto at = dir->folded.find(pf_upper(name));
    if (at == dir->folded.end()) return std::nullopt;
    return at->second;
}

// Appends the TICs of one directory to out. A link, or a file that is gone, unreadable or over
// tic_limit, is skipped without a report and stays where it is. A TIC that can be read but has a
// problem is kept, and decide reports it.
void gather(const std::string &dir, bool secure, bool from_bad, std::vector<pending_tic> &out) {
    const std::vector<std::string> names = pf_list_names(dir);
    const auto entries = std::make_shared<const dir_entries>(names);
    for (const std::string &name : names) {
        if (!ends_tic(name)) continue;
        const std::string path = pf_join_path(dir, name);
        const pf_host_info info = pf_host_stat(path, false);
        if (!info.exists || info.link) continue;
        pf_file f = pf_open_host(path, pf_mode::read_only);
        std::vector<unsigned char> bytes;
        if (!f || read_whole_file(f, bytes, tic_limit) != whole_file_read::whole) continue;
        pending_tic p;
        p.dir = dir;
        p.name = name;
        p.secure = secure;
        p.from_bad = from_bad;
        p.reading = read_tic(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
        // Nanoseconds to whole seconds, the unit of hold_seconds.
        p.tic_time = info.mtime_ns / 1000000000;
        p.dir_names = entries;
        p.order = tic_order_key(p.reading.tic);
        out.push_back(std::move(p));
    }
}

// What the run knows of an area: its records' names, its directory's
// files, CRCs read so far, and what the run plans into it.
struct area_state {
    // False until area() has filled the state; areas_[index] creates it empty.
    bool loaded = false;
    recorded_names names;
    pf_dir_listing listing;
    std::map<std::string, std::uint32_t> crcs;  // by the entry's name
    // Kept apart from names, which holds what the .dir file recorded when it was loaded; a test
    // for a free name must ask both.
    std::set<std::string> planned;              // upper-case plain names
    std::vector<std::pair<std::uint64_t, std::uint32_t>> planned_content;  // size and CRC
    int planned_count = 0;
    std::vector<file_record> records;                 // the counted records, as read
    // Lets the search for equal content read just the files whose recorded size fits.
    std::multimap<std::uint32_t, std::string> by_size;  // their sizes and plain names
    std::map<std::string, std::uint64_t> sizes;       // sizes of files on disk looked at, by entry
    // Keeps a later TIC of the run from replacing a record that is already on its way out.
    std::set<std::string> replaced;                  // padded names the run replaces
};

// A mask that matches every name: refused as a Replaces.
bool matches_everything(const std::string &mask) {
    // A sample, not a proof: a mask is refused when it fits all five probes. One tied to its first
    // letters, such as "NODE*.*", already fails at "A".
    for (const char *probe : {"A", "ZZZZZZZZ.ZZZ", "Q1.X", "README", "LONG FILE NAME.ZIP"})
        if (!pf_mask_match(mask, probe)) return false;
    return true;
}

// Most files one Replaces may replace.
constexpr std::size_t most_replaced = 5;

class toss_runner {
public:
    // The four arguments are kept by reference, and the plan gets a pointer to the table, so they
    // must outlive the runner.
    toss_runner(const config_record &config, const std::vector<directory_record> &table, const toss_config &toss,
                const toss_run_options &options)
        : config_(config), table_(table), toss_(toss), options_(options),
          plan_(table.data(), static_cast<int>(table.size())) {}

    std::vector<toss_report> run() {
        std::vector<pending_tic> pending;
        for (const toss_inbound &in : options_.inbound) gather(in.path, in.secure, false, pending);
        if (options_.retry_bad) gather(options_.bad_dir, true, true, pending);
        // By TIC name; the TICs of one file name together, at the place of
        // the first, in Path/Date order.
        std::map<std::string, std::string> first_of;  // upper-case file name -> its first TIC name
        for (const pending_tic &p : pending) {
            const std::string key = pf_upper(p.reading.tic.file);
            if (auto it = first_of.find(key); it == first_of.end() || p.name < it->second) first_of[key] = p.name;
        }
        // Say A2.TIC brings Y.ZIP, and B1.TIC and C0.TIC both bring X.ZIP. Y.ZIP has the key
        // A2.TIC and comes first; the other two share the key B1.TIC and are ordered by their
        // times, and by name when those are equal.
        std::stable_sort(pending.begin(), pending.end(), [&](const pending_tic &a, const pending_tic &b) {
            const std::string &fa = first_of[pf_upper(a.reading.tic.file)], &fb = first_of[pf_upper(b.reading.tic.file)];
            if (fa != fb) return fa < fb;
            if (a.order != b.order) return a.order < b.order;
            return a.name < b.name;
        });
        std::vector<toss_report> reports;
        for (pending_tic &p : pending) reports.push_back(decide(p));
        if (!options_.dry_run) {
            // The BBS's changes are one journal entry, completed before the
            // inbound is cleaned up: an interrupted entry is rolled back by
            // the next run, which then finds the pair still in the inbound;
            // a completed one leaves the pair recorded, and the next run
            // only cleans up.
            bool recorded = true;
            std::string journal_problem;
            // An empty plan leaves recorded true, so a run that has nothing but clean-up to do
            // still does it.
            if (!plan_.empty()) {
                plan_result result;
                {
                    // The inner scope ends the journal operation before the clean-up plan is
                    // applied, so the deletions there are not part of this entry.
                    journal_operation op(options_.journal_name, config_);
                    result = apply_plan(config_, plan_);
                    recorded = op.finish();
                    if (!recorded) journal_problem = "the journal could not be written: " + op.failure();
                }
                // result.steps runs parallel to plan_.steps. The first failed step of an item
                // gives the report its text, and the others are passed over.
                for (toss_report &r : reports) {
                    if (r.item < 0) continue;
                    for (std::size_t i = 0; i < plan_.steps.size(); ++i) {
                        if (plan_.steps[i].item != r.item || !result.steps[i].failure()) continue;
                        r.failure = result.steps[i].file + ": " + failure_text(result.steps[i].code);
                        break;
                    }
                }
            }
            change_plan clean_up(table_.data(), static_cast<int>(table_.size()));
            for (toss_report &r : reports) {
                // A failed item keeps its payload and its TIC where they were, so a later run
                // meets the pair again.
                if (r.item < 0 || !r.failure.empty()) continue;
                if (!recorded) {
                    r.failure = journal_problem;
                    continue;
                }
                int phase = 0;
                // The paths are numbered in the order of the list: for a retried pair the payload
                // is 0, the TIC 1 and the reason file 2.
                for (const std::string &path : r.clean_up) plan_delete_host(clean_up, r.item, phase++, path);
            }
            const plan_result cleaned = apply_plan(config_, clean_up);
            for (toss_report &r : reports)
                for (std::size_t i = 0; i < clean_up.steps.size(); ++i)
                    if (clean_up.steps[i].item == r.item && cleaned.steps[i].failure() && r.failure.empty())
                        r.failure = clean_up.steps[i].text + ": cannot be deleted";
        }
        if (!options_.dry_run) remember_origins(reports);
        // Then the bad ones, but for a file that another TIC of the run
        // still names (held, or tossed and failed).
        std::set<std::string> kept;
        // If two TICs name X.ZIP and one of them is bad, the bad TIC moves alone and X.ZIP stays
        // for the other.
        for (std::size_t k = 0; k < reports.size(); ++k)
            if (reports[k].verdict != tic_verdict::bad)
                if (const std::optional<std::string> e = payload_entry(pending[k])) kept.insert(pf_join_path(pending[k].dir, *e));
        for (std::size_t k = 0; k < reports.size() && !options_.dry_run; ++k) {
            toss_report &r = reports[k];
            if (r.verdict != tic_verdict::bad) continue;
            const pending_tic &p = pending[k];
            // It already lies in the bad directory, so there is nothing to move and just the
            // reason is written anew.
            if (p.from_bad) {
                rewrite_reason(options_.bad_dir, p.name, r.reason, r.detail);
                continue;
            }
            std::optional<std::string> payload = payload_entry(p);
            if (payload && kept.count(pf_join_path(p.dir, *payload))) payload.reset();
            if (!move_into_bad(options_.bad_dir, p.dir, p.name, payload, r.reason, r.detail))
                r.failure = "cannot be moved into the bad directory " + options_.bad_dir;
        }
        return reports;
    }

private:
    const config_record &config_;
    const std::vector<directory_record> &table_;
    const toss_config &toss_;
    const toss_run_options &options_;
    change_plan plan_;
    // By index in the table. A std::map leaves references to its elements valid when others are
    // added, so the area_state& held by decide stays good.
    std::map<int, area_state> areas_;
    // One slot per area for other_areas_with, filled on demand, for areas whose sizes and records
    // are not needed.
    std::optional<std::vector<std::optional<recorded_names>>> all_names_;
    // The next item number, which ties a report to its steps in the plan and in the clean-up.
    int items_ = 0;
    // Unset until origins() is first called, which sets origins_path_ at the same time. A run that
    // needs no origins does not read the file.
    std::optional<toss_origins> origins_;
    std::string origins_path_;

    toss_origins &origins() {
        if (!origins_) {
            origins_path_ = origins_path(journal_root(config_));
            origins_ = load_origins(origins_path_);
        }
        return *origins_;
    }


    // The records a TIC's Replaces names in its area, by the echo's rule;
    // `refused` tells why none are when the mask is refused.
    std::vector<file_record> to_replace(const tic_file &t, const toss_echo &echo, int index, area_state &s,
                                        std::string &refused) {
        std::vector<file_record> r;
        if (t.replaces.empty() || echo.replace == replace_rule::never) return r;
        if (matches_everything(t.replaces)) {
            refused = "Replaces " + t.replaces + " matches every file; nothing replaced";
            return r;
        }
        const std::string area_name(table_[static_cast<std::size_t>(index)].filename());
        for (const file_record &rec : s.records) {
            const std::string padded = padded_form(rec.filename());
            if (s.replaced.count(padded) || !pf_mask_match(t.replaces, pf_plain_name(padded))) continue;
            if (echo.replace == replace_rule::origin) {
                const auto it = origins().find(origin_key(area_name, padded));
                // The origin rule needs an Origin in the TIC, a remembered one for the file, and
                // the two equal but for case. If one is missing, the record stays.
                if (t.origin.empty() || it == origins().end() || !pf_same_ignoring_case(it->second, t.origin)) continue;
            }
            r.push_back(rec);
        }
        // Counted after the origin test, so files of other origins do not weigh in. Six matches
        // refuse the whole Replaces, not just the sixth.
        if (r.size() > most_replaced) {
            refused = "Replaces " + t.replaces + " matches " + std::to_string(r.size()) + " files; nothing replaced";
            r.clear();
        }
        return r;
    }

    static const char *failure_text(step_result::code_t code) {
        switch (code) {
        case step_result::missing: return "not there";
        case step_result::unreadable: return "cannot be read";
        case step_result::failed: return "cannot be written";
        case step_result::changed: return "changed by another program";
        case step_result::damaged: return "damaged";
        case step_result::locked: return "locked by another program";
        case step_result::in_use: return "in use by another program";
        case step_result::journal: return "the journal cannot be written";
        default: return "not done";
        }
    }

    // Loads an area on first use and hands out the same state afterwards, so that what the run
    // plans into it adds up. The index must be valid for the table. If the .dir file cannot be
    // opened, names.open is false, and the caller has to test that before relying on the rest.
    area_state &area(int index) {
        area_state &s = areas_[index];
        if (!s.loaded) {
            const directory_record &a = table_[static_cast<std::size_t>(index)];
            // One read of the .dir file for its names, sizes and records.
            dir_reader reader(area_dir_path(config_, a));
            s.names.open = reader.is_open();
            s.names.count = reader.count();
            file_record r;
            while (reader.next(r)) {
                s.names.add(r.filename());
                s.by_size.emplace(r.size(), pf_plain_name(r.filename()));
                s.records.push_back(r);
            }
            s.listing = pf_dir_listing::of_bbs_dir(a.path());
            s.loaded = true;
        }
        return s;
    }

    // The CRC of a file of the area's directory (its name on disk).
    std::optional<std::uint32_t> area_crc(int index, area_state &s, const std::string &entry) {
        // Remembered by the name on disk, since several TICs may be compared with one file. A
        // failure is not remembered, so the next call tries again.
        if (auto it = s.crcs.find(entry); it != s.crcs.end()) return it->second;
        const directory_record &a = table_[static_cast<std::size_t>(index)];
        const std::optional<std::string> host = pf_resolve_path(std::string(a.path()) + entry);
        if (!host) return std::nullopt;
        const pf_host_info info = pf_host_stat(*host, false);
        if (!info.exists || info.link) return std::nullopt;
        const std::optional<file_crc> c = crc32_of_host_file(*host);
        if (!c) return std::nullopt;
        s.crcs[entry] = c->crc;
        return c->crc;
    }

    // The area's file of a name, when it is there: its name on disk and size.
    std::optional<pf_dir_entry> area_file(int index, area_state &s, const std::string &name) {
        const std::string plain = pf_plain_name(name);
        const std::string *entry = s.listing.file_present(plain) ? s.listing.entry_for(plain) : nullptr;
        if (!entry) return std::nullopt;
        auto at = s.sizes.find(*entry);
        if (at == s.sizes.end()) {
            const std::optional<std::string> host =
                pf_resolve_path(std::string(table_[static_cast<std::size_t>(index)].path()) + *entry);
            const pf_host_info info = host ? pf_host_stat(*host, false) : pf_host_info{};
            // A link or a vanished file counts as absent, and its size is not remembered.
            if (!info.exists || info.link) return std::nullopt;
            at = s.sizes.emplace(*entry, info.size).first;
        }
        return pf_dir_entry{*entry, at->second};
    }

    // The other areas that record a name; each one's names read once.
    std::vector<int> other_areas_with(int index, const std::string &name) {
        if (!all_names_) all_names_.emplace(table_.size());
        std::vector<int> r;
        for (std::size_t i = 0; i < table_.size(); ++i) {
            if (static_cast<int>(i) == index) continue;
            // An area loaded by area() answers from its state, which spares a second read. Names
            // that are merely planned in this run do not count here.
            const auto loaded = areas_.find(static_cast<int>(i));
            if (loaded != areas_.end() && loaded->second.loaded) {
                if (loaded->second.names.has(name)) r.push_back(static_cast<int>(i));
                continue;
            }
            std::optional<recorded_names> &n = (*all_names_)[i];
            if (!n) n = read_recorded_names(area_dir_path(config_, table_[i]));
            if (n->has(name)) r.push_back(static_cast<int>(i));
        }
        return r;
    }

    // Judges one TIC and, if it is accepted, plans its steps. A check that fails ends the decision
    // at once. Names, content and slots are entered in the area_state after the last of these
    // checks, so a bad or held TIC takes nothing away from those that follow.
    toss_report decide(pending_tic &p) {
        toss_report r;
        r.tic = pf_join_path(p.dir, p.name);
        const tic_file &t = p.reading.tic;
        r.file = t.file;
        auto bad = [&](const char *reason, std::string detail = {}) {
            r.verdict = tic_verdict::bad;
            r.reason = reason;
            // Replaces a note set earlier, such as the one on Sha256, even when the new detail is
            // empty.
            r.detail = std::move(detail);
            return r;
        };
        // A retried TIC has its reason file in the bad directory as a matter of course, so the
        // search for a half-finished move is for inbound TICs alone.
        if (!p.from_bad) {
            // An earlier run was moving this TIC into the bad directory.
            if (std::optional<std::string> reason = half_moved_reason(options_.bad_dir, p.name))
                return bad(reason->c_str(), "finishing an earlier move into the bad directory");
        }
        if (!p.reading.ok()) return bad("tic", tic_problem_text(p.reading.problem));
        // Tested before the names are used to look up files or build paths below.
        if (!contained_tic_name(t.file) || (!t.lfile.empty() && !contained_tic_name(t.lfile)) ||
            (!t.replaces.empty() && !contained_tic_name(t.replaces)))
            return bad("name", "a name that leaves its directory");
        if (!password_accepted(toss_, t, p.secure)) return bad("password");
        // Neither bad nor given an item, so neither the clean-up nor the move touches the TIC, and
        // it stays in the inbound.
        if (!addressed_to_us(toss_, t.to)) {
            r.verdict = tic_verdict::not_for_us;
            return r;
        }
        const toss_echo *echo = find_echo(toss_, t.area);
        const int index = echo ? find_area(table_, echo->area) : -1;
        // The index is -1 for an echo that is not mapped and for a mapping that find_area cannot
        // place; echo still tells the two apart.
        if (index < 0) return bad("area", echo ? "the map names no area" : "the echo is not in the map");
        r.area = index;
        area_state &s = area(index);
        // Reported as a failure without an item, so nothing is planned or deleted and the pair
        // waits for a later run.
        if (!s.names.open) {
            r.failure = area_dir_path(config_, table_[static_cast<std::size_t>(index)]) + ": cannot be read";
            return r;
        }

        // The payload, in the TIC's own directory, never through a link.
        const std::optional<std::string> entry = entry_named(p.dir_names, t.file);
        payload_facts facts;
        std::string payload;
        if (entry) {
            payload = pf_join_path(p.dir, *entry);
            const pf_host_info info = pf_host_stat(payload, false);
            // A directory that bears the file's name is no payload: the error must be non-zero,
            // which means the path is not a usable directory.
            if (info.exists && !info.link && pf_host_directory_error(payload) != 0) {
                facts.found = true;
                facts.size = info.size;
                facts.modified = info.mtime_ns / 1000000000;
            }
        }

        // Already recorded by an earlier run whose clean-up was cut short.
        if (t.crc)
            for (const std::string &candidate : recorded_candidates(t, s)) {
                const std::optional<pf_dir_entry> on_disk = area_file(index, s, candidate);
                // If the payload is gone there is no size to compare, and the CRC alone decides. A
                // payload of another size is a new file under an old name.
                if (!on_disk || (facts.found && on_disk->size != facts.size)) continue;
                const std::optional<std::uint32_t> crc = area_crc(index, s, on_disk->name);
                if (!crc || *crc != *t.crc) continue;
                r.cleanup_only = true;
                r.stored = candidate;
                // plan_ gets no step for this item; the number is there because run cleans up
                // reports that have one.
                r.item = items_++;
                if (!options_.dry_run) {
                    if (facts.found) r.clean_up.push_back(payload);
                    r.clean_up.push_back(r.tic);
                    if (p.from_bad) r.clean_up.push_back(reason_path(options_.bad_dir, p.name));
                }
                return r;
            }

        // facts.crc stays unset when no CRC is called for or the payload cannot be read;
        // judge_payload gets the facts either way.
        if (payload_needs_crc(t, facts)) {
            if (const std::optional<file_crc> c = crc32_of_host_file(payload)) facts.crc = c->crc;
        }
        const tic_decision payload_state = judge_payload(t, facts, options_.now, p.tic_time, toss_.hold_seconds);
        if (payload_state.verdict == tic_verdict::bad) return bad(payload_state.reason.c_str());
        if (payload_state.verdict == tic_verdict::held) {
            r.verdict = tic_verdict::held;
            r.reason = payload_state.reason;
            return r;
        }
        if (!t.sha256.empty()) r.detail = "Sha256 not verified";
        const std::uint32_t crc = facts.crc ? *facts.crc : 0;

        // The names: a name the area records or holds with other content is
        // taken; so is one planned already.
        std::string refused;
        std::vector<file_record> replaced = to_replace(t, *echo, index, s, refused);
        if (echo->exists == exists_rule::replace && pf_is_short_name(t.file) && plain_dos_name(t.file) &&
            s.names.has(t.file) && !s.replaced.count(padded_form(t.file))) {
            // The same name is overwritten in place.
            const std::string padded = padded_form(t.file);
            // The Replaces mask may have picked this record already. The flag keeps it from being
            // listed twice, and so plan_remove_record from being called twice for it.
            bool listed = false;
            for (const file_record &rec : replaced) listed = listed || padded_form(rec.filename()) == padded;
            for (const file_record &rec : s.records)
                if (!listed && padded_form(rec.filename()) == padded) {
                    replaced.push_back(rec);
                    listed = true;
                }
        }
        // The names of records that leave with this TIC count as free, so the new file may take
        // the name of one it replaces.
        std::set<std::string> freed;
        for (const file_record &rec : replaced) freed.insert(padded_form(rec.filename()));
        if (!refused.empty()) r.detail = r.detail.empty() ? refused : r.detail + "; " + refused;
        auto taken = [&](const std::string &name) {
            if (freed.count(padded_form(name))) return false;
            if (s.names.has(name) || s.planned.count(pf_upper(name))) return true;
            const std::optional<pf_dir_entry> on_disk = area_file(index, s, name);
            if (!on_disk) return false;
            const std::optional<std::uint32_t> c = area_crc(index, s, on_disk->name);
            // A file on disk that no record names does not block the name when its size and CRC
            // are those of the payload. If its CRC cannot be read, the name counts as taken.
            return !(on_disk->size == facts.size && c && *c == crc);
        };
        std::optional<stored_names> names;
        if (pf_is_short_name(t.file) && plain_dos_name(t.file) && taken(t.file)) {
            // The replace rule ends here too when the name belongs to something it does not
            // overwrite: a file planned earlier in this run, or one on disk that no record names.
            if (echo->exists != exists_rule::rename) return bad("exists", "the area has a file of that name");
            // Renamed: an alias of the name, which opens the extended description.
            for (int n = 1; n <= 99 && !names; ++n)
                if (const std::string alias = short_alias(t.file, n); !taken(alias))
                    names = stored_names{alias, t.lfile.empty() ? t.file : t.lfile};
        } else {
            // Reached when the file name is free or is no plain DOS name; choose_names tests its
            // candidates with taken.
            names = choose_names(t, taken);
        }
        if (!names) return bad("name", "no free short name");
        r.stored = names->name;

        // The same content under another name.
        // The records of the same size, whose files are read for their CRC.
        const auto same_size = s.by_size.equal_range(static_cast<std::uint32_t>(facts.size));
        for (auto it = same_size.first; it != same_size.second; ++it) {
            // The record under the stored name is skipped, as are those replaced by earlier TICs.
            // A file this TIC would replace under another name is still compared.
            if (pf_same_ignoring_case(it->second, r.stored) || s.replaced.count(padded_form(it->second))) continue;
            const std::optional<pf_dir_entry> f = area_file(index, s, it->second);
            if (!f || f->size != facts.size) continue;
            const std::optional<std::uint32_t> c = area_crc(index, s, f->name);
            if (c && *c == crc) return bad("dupe", "the same content as " + f->name);
        }
        // Files planned in this run are not in the area yet and by_size does not list them, so
        // they are compared from memory.
        for (const auto &[size, c] : s.planned_content)
            if (size == facts.size && c == crc) return bad("dupe", "the same content as a file tossed in this run");

        const directory_record &a = table_[static_cast<std::size_t>(index)];
        // With 100 records, 2 files planned and 1 record replaced by this TIC, 101 slots count as
        // used: a limit of 101 holds the TIC, one of 102 takes it.
        if (static_cast<long>(s.names.count) + s.planned_count - static_cast<long>(replaced.size()) >= a.max_files()) {
            r.verdict = tic_verdict::held;
            r.reason = "full";
            return r;
        }
        // For the report; a name found in other areas does not change the verdict.
        r.also_in = other_areas_with(index, r.stored);

        std::optional<desc_fields> diz;
        if (echo->description == description_source::diz) {
            const desc_read read = read_archive_desc(payload);
            // Without a description in the archive diz stays empty, and tic_description works from
            // the TIC and the echo's rules.
            if (read.status == desc_status::found) diz = desc_fields_of(read.text);
        }
        const desc_fields d = tic_description(t, *echo, diz, names->long_name);
        file_record record = new_upload_record_of_size(config_, r.stored.c_str(), d.description.c_str(),
                                                       static_cast<std::uint32_t>(facts.size));
        if (options_.tic_date)
            if (const std::optional<std::uint32_t> when = tic_date_seconds(t)) {
                // Both fields are set from the same seconds, so the date and the upload time of
                // the record agree.
                record.set_date(upload_date_text(*when));
                record.set_upload_time(*when);
            }
        const toss_link *link = find_link(toss_, t.from);
        // The echo's uploader goes before the link's, and that before the general one. If none is
        // set, the record keeps what new_upload_record_of_size gave it.
        const std::string &uploader = !echo->uploader.empty()           ? echo->uploader
                                      : link && !link->uploader.empty() ? link->uploader
                                                                        : toss_.uploader;
        if (!uploader.empty()) record.set_uploader(uploader);
        r.record = record;
        r.extended = d.extended;
        // The TIC is accepted. Its name, content and slot enter the area's state in a dry run too,
        // so that later TICs are judged as they would be in a real one.
        r.item = items_++;
        s.planned.insert(pf_upper(r.stored));
        s.planned_content.emplace_back(facts.size, crc);
        ++s.planned_count;
        const std::string stored_padded = padded_form(r.stored);
        // True when a replaced record has the very name the new file gets.
        bool over_itself = false;
        for (const file_record &rec : replaced) {
            r.replaced.push_back(pf_plain_name(rec.filename()));
            s.replaced.insert(padded_form(rec.filename()));
            over_itself = over_itself || padded_form(rec.filename()) == stored_padded;
        }
        r.origin = t.origin;
        if (!options_.dry_run) {
            // The flag is set before another step is planned, because the reference may not
            // outlive growth of the step list.
            plan_step &import = plan_import_file(plan_, r.item, -1, index, payload, r.stored);
            import.undoes_item = true;
            // The replaced records leave in the rewrite that brings the new one.
            for (const file_record &rec : replaced) plan_remove_record(plan_, r.item, 1, index, identity_of(rec));
            const std::size_t at = plan_upload_file(plan_, r.item, index, record, d.extended);
            // The name may exist in the area just when the record that bears it leaves in the same
            // item.
            plan_.steps[at].unique_name = !over_itself;
            plan_.steps[at].undoes_item = true;
            // The extended description, if there is one, is the step right before the record's,
            // and it gets the same flag. The item is compared so that a step of the TIC before is
            // left alone.
            if (at > 0 && plan_.steps[at - 1].kind == step_kind::put_ext && plan_.steps[at - 1].item == r.item)
                plan_.steps[at - 1].undoes_item = true;
            // Then their extended descriptions and files, into the journal's trash.
            for (const file_record &rec : replaced) {
                // Under the same name the import has put the new payload in place of the old, and
                // deleting the download would remove the new file. The old extended description
                // likewise goes only when no new one takes its place.
                const bool same = padded_form(rec.filename()) == stored_padded;
                if (rec.has_extended_description() && (!same || d.extended.empty()))
                    plan_remove_ext(plan_, r.item, 2, index, std::string(rec.filename())).stops_item = false;
                if (!same) plan_delete_download(plan_, r.item, 2, index, std::string(rec.filename())).stops_item = false;
            }
            // The payload stands before the TIC. If just the TIC is left after a broken-off
            // clean-up and it has a Crc, the next run can still recognise the recorded file and
            // finish the job.
            r.clean_up = {payload, r.tic};
            if (p.from_bad) r.clean_up.push_back(reason_path(options_.bad_dir, p.name));
        }
        return r;
    }

    // The names under which an earlier run may have recorded this file.
    static std::vector<std::string> recorded_candidates(const tic_file &t, const area_state &s) {
        std::vector<std::string> r;
        if (pf_is_short_name(t.file) && plain_dos_name(t.file)) r.push_back(t.file);
        const std::string &longest = t.lfile.empty() ? t.file : t.lfile;
        for (int n = 1; n <= 99; ++n) {
            const std::string alias = short_alias(longest, n);
            // The first alias the area does not record ends the search: with numbers 1 and 2
            // recorded and 3 not, 4 is not tried.
            if (!s.names.has(alias)) break;
            r.push_back(alias);
        }
        // This can drop just the plain file name; the aliases were tested as they were added.
        std::erase_if(r, [&](const std::string &n) { return !s.names.has(n); });
        return r;
    }

    // The origins of the files tossed, and the replaced ones forgotten.
    void remember_origins(const std::vector<toss_report> &reports) {
        bool changed = false;
        for (const toss_report &r : reports) {
            // Origins change for files brought in without a failure. A clean-up of an earlier
            // run's file leaves them as they are.
            if (r.verdict != tic_verdict::toss || !r.failure.empty() || r.cleanup_only || r.area < 0) continue;
            const std::string area_name(table_[static_cast<std::size_t>(r.area)].filename());
            // The erase stands before the || so that it runs for each replaced name; the other way
            // round it would be skipped once changed is true.
            for (const std::string &gone : r.replaced) changed = origins().erase(origin_key(area_name, padded_form(gone))) || changed;
            // After the erasing, since a file overwritten in place is both in r.replaced and
            // r.stored. Without an Origin in the TIC the name is left with none, and not with that
            // of the old file.
            if (!r.origin.empty()) {
                origins()[origin_key(area_name, padded_form(r.stored))] = r.origin;
                changed = true;
            }
        }
        // changed becomes true only after origins() has run, so origins_path_ is set by now.
        if (changed) save_origins(origins_path_, origins());
    }

    // The TIC's file in its directory, when its name may be looked up.
    static std::optional<std::string> payload_entry(const pending_tic &p) {
        const std::string &file = p.reading.tic.file;
        // Tested again because run also asks for TICs that decide refused for their names.
        if (!contained_tic_name(file)) return std::nullopt;
        std::optional<std::string> e = entry_named(p.dir_names, file);
        // A File line that names a TIC does not take that TIC along into the bad directory.
        if (e && ends_tic(*e)) e.reset();
        return e;
    }
};

}  // namespace

std::optional<std::uint32_t> tic_date_seconds(const tic_file &tic) {
    const std::optional<std::uint64_t> v = tic_number(tic.date);
    // The largest date taken is 4294967295; a greater one is refused, as the cast would cut it to
    // a wrong time.
    if (!v || *v > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

// Gives the number by which the TICs of one file are ordered. For the first Path line "2:250/1
// 86400 UTC" the second word gives 86400. If there is no number there, the Date is used, and
// without one the key is 0, which sorts first.
std::uint64_t tic_order_key(const tic_file &tic) {
    if (!tic.path.empty()) {
        std::string_view line = tic.path.front();
        const std::size_t blank = line.find_first_of(" \t");
        if (blank != std::string_view::npos) {
            line = line.substr(blank);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            if (auto v = tic_number(line.substr(0, line.find_first_of(" \t")))) return *v;
        }
    }
    if (auto v = tic_number(tic.date)) return *v;
    return 0;
}

std::vector<toss_report> run_toss(const config_record &config, const std::vector<directory_record> &table,
                                  const toss_config &toss, const toss_run_options &options) {
    // The runner lives for this one call, so its plan, item numbers and remembered sizes and CRCs
    // start afresh in the next.
    return toss_runner(config, table, toss, options).run();
}
