// upload (AREA... | --all): records the files in the areas' download
// directories that match the mask and have no record yet, with their
// descriptions from a list file, the archive's description file or the
// command line; one change plan per area, carried out by apply_plan, or with
// --dry-run only told. The pieces: which files are looked at and the first
// look at each (upload_rules), taken ahead of each area's turn
// (upload_ahead); the names the areas record (upload_names); the
// descriptions (upload_descriptions); what is printed (upload_report).
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/insert_record.h"
#include "app/change/change_apply.h"
#include "app/change/file_plans.h"
#include "app/change/upload_candidates.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/name_masks.h"
#include "app/cli/progress.h"
#include "app/cli/upload_ahead.h"
#include "app/cli/upload_descriptions.h"
#include "app/cli/upload_names.h"
#include "app/cli/upload_report.h"
#include "app/cli/upload_rules.h"
#include "app/cli/utf8_text.h"
#include "charset/text_charset.h"
#include "platform/work_threads.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/path.h"

#include <cerrno>

#include <future>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

struct upload_options {
    std::vector<std::string> areas;
    bool all = false;
    std::string mask = "*.*";
    std::vector<std::string> exclude;
    bool diz = false;
    std::string list;         // host path of a FILES.BBS or DESCRIPT.ION; empty: none
    std::size_t desc_column = 0;  // where the list's descriptions start; 0: recognised
    bool list_date = false;
    bool delete_list = false;
    std::string description;  // UTF-8
    text_charset charset = text_charset::auto_detect;  // of the list and the description files
    bool strip_codes = false;
    std::string uploader;     // UTF-8; empty: the sysop, as the full screen credits
    bool file_date = false;
    bool skip_dupes = false;
    bool dry_run = false;
    bool json = false;
};

void add_upload_options(CLI::App &app, upload_options &o) {
    app.add_option("AREA", o.areas, "areas to upload into")->option_text("AREA...");
    app.add_flag("--all", o.all, "every area");
    add_mask_options(app, o.mask, o.exclude, "the DOS mask of the files to record (default: *.*)");
    app.add_flag("--diz", o.diz, "take descriptions from the archives' FILE_ID.DIZ or DESC.SDI");
    app.add_option("--list", o.list, "take descriptions from this FILES.BBS or DESCRIPT.ION (named *.ION)")
        ->option_text("FILE")
        ->transform(from_start_directory());
    app.add_option("--desc-column", o.desc_column,
                   "the list's descriptions start in this column (default: after the sizes, dates and counts)")
        ->option_text("N")
        ->check(CLI::Range(1, 1000));
    app.add_flag("--list-date", o.list_date, "date the records by the dates the list gives");
    app.add_flag("--delete-list", o.delete_list, "remove the list file when every entry of it is recorded");
    app.add_option_function<std::string>(
           "--charset", [&o](const std::string &name) { o.charset = *charset_named(name); },
           "the character set of the list and the description files: cp437, utf-8, cp850, cp866, latin1 or auto "
           "(default: UTF-8 when the text is that, else cp437)")
        ->option_text("SET")
        ->check([](const std::string &name) {
            return charset_named(name) ? std::string() : "not a character set: " + name;
        });
    app.add_flag("--strip-codes", o.strip_codes,
                 "take colour codes (@X07, |07, heart codes, ANSI) out of the list's and description files' text");
    app.add_option("--description", o.description, "the description of files that have no other")->option_text("TEXT");
    app.add_option("--uploader", o.uploader, "credit this name (default: the sysop)")->option_text("NAME");
    app.add_flag("--file-date", o.file_date, "date the records by the files' modification times");
    app.add_flag("--skip-dupes", o.skip_dupes, "do not record a name another area records");
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
    app.add_flag("--json", o.json, "one JSON object per file and line, then a summary");
}

class uploader {
public:
    uploader(const bbs_session &bbs, const upload_options &options)
        : bbs_(bbs), options_(options), names_(bbs), descriptions_(bbs.config, options.diz, options.description, {options.charset, options.strip_codes}),
          report_(bbs.table, options.json) {}

    bool load_list() {
        if (options_.list.empty()) return true;
        report_.totals.list = true;
        return descriptions_.load_list(options_.list, {false, options_.desc_column});
    }
    // The areas of the run, whose names are kept once read.
    void select(const std::vector<int> &areas) { names_.select(areas); }
    // May run on any thread, for any area, ahead of its turn.
    area_scan scan(int index) {
        return scan_upload_area(bbs_.table[static_cast<std::size_t>(index)], index, names_, options_.mask,
                                options_.exclude, descriptions_);
    }
    // Area `index`'s turn: its files recorded, or told with --dry-run.
    // `done` areas of the run are done before this one.
    bool upload_area(int index, area_scan scanned, progress_meter &progress, std::size_t done);
    void summary(bool dry_run) const { report_.summary(dry_run); }
    // The --list file's entries no directory of the run had a file for,
    // told; false when no entry had one. *settled: every entry's file is
    // recorded, or was passed over on purpose.
    bool tell_list_entries(bool &settled);

private:
    const bbs_session &bbs_;
    const upload_options &options_;
    upload_names names_;
    upload_descriptions descriptions_;
    upload_report report_;
    std::unordered_set<std::string> found_, settled_;  // list entries' names, upper case
};

bool uploader::tell_list_entries(bool &settled) {
    std::size_t found = 0;
    settled = true;
    for (const listed_name &n : descriptions_.listed()) {
        if (!found_.count(n.upper)) {
            report_.tell_no_file(n.name, n.line);
            settled = false;
            continue;
        }
        ++found;
        settled = settled && settled_.count(n.upper);
    }
    return found > 0;
}

bool uploader::upload_area(int index, area_scan scanned, progress_meter &progress, std::size_t done) {
    ++report_.totals.areas;
    const directory_record &a = bbs_.table[static_cast<std::size_t>(index)];
    upload_names::area_names &recs = names_.names_of(index);
    if (!recs.opened) {
        print_error(area_label(bbs_.table, index) + ": " +
                    file_error(cp437_to_shown_utf8(area_dir_path(bbs_.config, a)), "cannot open", recs.error));
        return false;
    }
    std::unordered_set<std::string> &recorded = recs.names;
    std::unordered_set<std::string> recorded_now;  // by this turn
    int count = static_cast<std::uint16_t>(recs.header_count);
    const int max_files = a.max_files();

    change_plan plan(bbs_.table.data(), static_cast<int>(bbs_.table.size()));
    std::vector<upload_event> events;
    auto skip = [&](const std::string &file, const char *reason, std::string why) {
        events.push_back(skipped_event(file, reason, std::move(why)));
    };
    // The names that could be new (the scan); then, on a few threads,
    // whether each names its file in DOS form, its description and its
    // record, while the other areas that record the names are looked up;
    // then each one in turn.
    using slot = upload_slot;
    std::vector<slot> &slots = scanned.slots;
    const std::unordered_set<std::string> &fresh = scanned.fresh;
    const pf_dir_listing &listing = scanned.listing;
    for (const auto &[upper, recorded_already] : scanned.listed) {
        found_.insert(upper);
        if (recorded_already) settled_.insert(upper);
    }
    auto make_record = [&](slot &c) {
        if (c.description)
            c.description->record =
                new_upload_record(bbs_.config, a, c.name.c_str(), c.description->fields.description.c_str());
    };
    auto look_at = [&](slot &c) {
        c.uploadable = uploadable_name(listing, c.name, c.padded);
        if (c.uploadable) c.description = descriptions_.description_of(a, c.name, c.padded, false, &c.later);
        make_record(c);
        c.looked_at = 1;
    };
    auto owners_ahead = std::async(fresh.empty() ? std::launch::deferred : std::launch::async,
                                   [this, &fresh, index] { return names_.owners_of(fresh, index); });
    {
        // Only as many as the area has room for are needed (more when some
        // have no description); the rest are looked at below if they come to it.
        std::size_t next = 0;
        long room = static_cast<long>(max_files) - count, found = 0;
        while (found < room && next < slots.size()) {
            std::vector<std::size_t> batch;
            for (; next < slots.size() && static_cast<long>(batch.size()) < room - found; ++next)
                if (slots[next].skip == upload_skip::none) batch.push_back(next);
            for_each_on_threads(batch.size(), [&](std::size_t k) { look_at(slots[batch[k]]); });
            for (std::size_t i : batch)
                if (slots[i].later) {
                    slots[i].description = descriptions_.description_of(a, slots[i].name, slots[i].padded, true);
                    make_record(slots[i]);
                }
            for (std::size_t i : batch) found += slots[i].description ? 1 : 0;
        }
    }
    const std::unordered_map<std::string, std::vector<int>> owners = owners_ahead.get();
    for (std::size_t at = 0; at < slots.size(); ++at) {
        if (progress.on())
            progress.update(done, area_label(bbs_.table, index) + ", file " + std::to_string(at + 1) + " of " +
                                      std::to_string(slots.size()));
        slot &candidate = slots[at];
        const std::string &name = candidate.name, &padded = candidate.padded;
        if (candidate.skip != upload_skip::none) {
            events.push_back(skipped_event(name, candidate.skip, a));
            continue;
        }
        std::optional<described> d;
        const upload_skip why = upload_turn_skip(
            padded, recorded, a, count,
            [&] {
                // Beyond the room looked at above, the name is looked at now.
                if (!candidate.looked_at) candidate.uploadable = uploadable_name(listing, name, padded);
                return candidate.uploadable != 0;
            },
            [&] {
                d = candidate.looked_at ? std::move(candidate.description) : descriptions_.description_of(a, name, padded, true);
                return d.has_value();
            });
        if (why == upload_skip::recorded) continue;  // the same name twice on disk, in another case
        if (why != upload_skip::none) {
            events.push_back(skipped_event(name, why, a));
            continue;
        }
        if (auto it = owners.find(padded); it != owners.end()) {
            upload_event e;
            e.kind = upload_event::duplicate;
            e.file = name;
            e.areas = it->second;
            events.push_back(std::move(e));
            if (options_.skip_dupes) {
                settled_.insert(pf_upper(name));
                skip(name, "duplicate", "duplicate");
                continue;
            }
        }

        file_record record =
            d->record ? *d->record : new_upload_record(bbs_.config, a, name.c_str(), d->fields.description.c_str());
        if (!options_.uploader.empty()) record.set_uploader(utf8_to_cp437(options_.uploader));
        if (options_.file_date)
            if (const std::optional<std::string> path = area_file_path(a, name))
                if (const std::optional<std::uint32_t> when = pf_modified_seconds(*path)) {
                    record.set_date(upload_date_text(*when));
                    record.set_upload_time(*when);
                }
        if (options_.list_date && d->date) record.set_date(record_date_text(*d->date));
        if (!d->fields.extended.empty()) record.set_extended_description(true);
        upload_event e;
        e.kind = upload_event::added;
        e.file = name;
        e.item = static_cast<int>(events.size());
        e.record = record;
        e.extended = d->fields.extended;
        e.source = d->source;
        e.cut_lines = d->fields.cut_lines;
        e.unconverted = distinct_chars(d->unconverted);
        plan_upload_file(plan, e.item, index, record, e.extended);
        events.push_back(std::move(e));
        ++count;
        recorded.insert(padded);
        recorded_now.insert(padded);
    }
    // The later areas' duplicates are looked up in the run's index.
    names_.release(index, recorded_now);

    std::optional<plan_result> result;
    std::vector<bool> failed(events.size());  // by item
    if (!options_.dry_run && !plan.empty()) {
        result = apply_plan(bbs_.config, plan);
        for (std::size_t i = 0; i < plan.steps.size(); ++i)
            if (result->steps[i].failure()) failed[static_cast<std::size_t>(plan.steps[i].item)] = true;
    }
    bool ok = true;
    for (const upload_event &e : events) {
        const bool item_ok = e.kind != upload_event::added || !failed[static_cast<std::size_t>(e.item)];
        ok = ok && item_ok;
        if (e.kind == upload_event::added && item_ok) settled_.insert(pf_upper(e.file));
        report_.tell(index, e, item_ok, &plan, result ? &*result : nullptr);
    }
    return ok;
}

int run_upload(const bbs_session &bbs, const upload_options &options) {
    std::vector<int> areas;
    if (!select_areas_or_all(bbs.table, options.areas, options.all, areas) ||
        !masks_usable(options.mask, options.exclude))
        return cli_usage;
    uploader up(bbs, options);
    up.select(areas);
    if (!up.load_list()) return cli_failed;
    bool ok = true;
    progress_meter progress("upload", areas.size(), "areas");
    upload_in_turn(areas, [&up](int i) { return up.scan(i); }, [&](std::size_t k, area_scan scanned) {
        progress.update(k, area_label(bbs.table, areas[k]));
        ok = up.upload_area(areas[k], std::move(scanned), progress, k) && ok;
    });
    progress.finish();
    bool settled = false;
    if (!options.list.empty() && !up.tell_list_entries(settled)) {
        print_error(options.list + ": no entry of the list names a file of the areas");
        ok = false;
    }
    up.summary(options.dry_run);
    if (ok && settled && options.delete_list && !options.dry_run && !pf_host_unlink(options.list)) {
        print_error(file_error(options.list, "cannot remove", errno));
        ok = false;
    }
    return ok ? cli_done : cli_failed;
}

}  // namespace

constinit const cli_command upload_command{
    "upload", "record the new files of areas' download directories, with descriptions",
    declare_options<upload_options, add_upload_options, run_upload>};
