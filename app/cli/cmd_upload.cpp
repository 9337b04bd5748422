// upload (AREA... | --all): records the files in the areas' download
// directories that match the mask and have no record yet, with their
// descriptions from a list file, the archive's description file or the
// command line; one change plan per area, carried out by apply_plan, or with
// --dry-run only told.
#include "app/archive_desc/desc_map.h"
#include "app/archive_desc/desc_reader.h"
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/dir_stream.h"
#include "app/change/download_files.h"
#include "app/bbsdata/insert_record.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/whole_file.h"
#include "app/cli/area_contents.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/list_files.h"
#include "app/cli/messages.h"
#include "app/cli/plan_failures.h"
#include "app/cli/progress.h"
#include "app/cli/utf8_text.h"
#include "app/cli/work_threads.h"
#include "app/change/area_full.h"
#include "app/change/file_plans.h"
#include "app/archivers/upload_desc.h"
#include "platform/dir_search.h"
#include "platform/file.h"
#include "platform/path.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

using json = nlohmann::ordered_json;

// The configured archiver runs with no terminal to hand over: the command
// line has no screen to put away and paint again.
const pf_terminal_hooks no_terminal{};

// Names that describe other files and are never uploaded themselves.
bool is_description_list(std::string_view name) {
    for (const char *list : {"FILES.BBS", "DESCRIPT.ION", "FILE_ID.DIZ"})
        if (pf_same_ignoring_case(name, list)) return true;
    return false;
}

// The largest list file read (a file echo's FILES.BBS is far smaller).
constexpr std::size_t list_file_limit = std::size_t{64} << 20;

// A --list file: DESCRIPT.ION when its name is that or ends in ".ION", else
// FILES.BBS. Its entries by the padded form of their names (the first entry
// of a name counts). False after printing the error when it cannot be read.
bool read_list(const std::string &host_path, std::unordered_map<std::string, list_entry> &entries) {
    errno = 0;
    pf_file f = pf_open_host(host_path, pf_mode::read_only);
    std::vector<unsigned char> bytes;
    if (!f) {
        print_error(file_error(host_path, "cannot open", errno ? errno : ENOENT));
        return false;
    }
    switch (read_whole_file(f, bytes, list_file_limit)) {
    case whole_file_read::whole: break;
    case whole_file_read::too_large:
        print_error(host_path + ": larger than " + std::to_string(list_file_limit >> 20) + " MB: not a list");
        return false;
    case whole_file_read::failed:
        print_error(file_error(host_path, "cannot read", errno ? errno : EIO));
        return false;
    }
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    std::string base = host_path.substr(host_path.find_last_of('/') + 1);
    const bool ion = pf_same_ignoring_case(base, "DESCRIPT.ION") ||
                     (base.size() > 4 && pf_same_ignoring_case(std::string_view(base).substr(base.size() - 4), ".ION"));
    for (list_entry &e : (ion ? read_descript_ion(text) : read_files_bbs(text)).entries)
        if (pf_is_short_name(e.name)) entries.try_emplace(padded_form(e.name), std::move(e));
    return true;
}

struct described {
    desc_fields fields;
    const char *source = "";  // list, diz or option
    std::optional<file_record> record;  // made already, beside the reading
};

// What one area's walk found, in the order of the directory.
struct upload_event {
    enum kind_t { added, duplicate, skipped } kind = added;
    std::string file;        // as found on disk
    const char *reason = ""; // skipped: the JSON name of the reason
    std::string why;         // skipped: the text
    std::vector<int> areas;  // duplicate: the other areas recording the name (0-based)
    int item = -1;           // added: the plan item
    file_record record;      // added
    std::string extended;    // added: the .EXT text
    const char *source = ""; // added
};

upload_event skipped_event(const std::string &file, const char *reason, std::string why) {
    upload_event e;
    e.kind = upload_event::skipped;
    e.file = file;
    e.reason = reason;
    e.why = std::move(why);
    return e;
}

// A name in an area's directory that matches and could be new.
struct upload_slot {
    std::string name, padded;
    std::optional<upload_event> skip;    // a name passed over already
    char looked_at = 0, uploadable = 0;  // not bool in a vector<bool>: set from several threads
    char later = 0;                      // its description waits for the configured archiver
    std::optional<described> description;
};

// The first look at an area, which needs nothing of the areas before it:
// the names in its directory that could be new, in the directory's order,
// with the skips found on the way.
struct area_scan {
    std::vector<upload_slot> slots;
    std::unordered_set<std::string> fresh;  // their padded names
    pf_dir_listing listing;                 // the directory's, when there are fresh names
};

struct upload_totals {
    std::size_t areas = 0, added = 0, skipped = 0, duplicates = 0, failed = 0;
};

class uploader {
public:
    uploader(const bbs_session &bbs, const upload_options &options)
        : bbs_(bbs), options_(options), areas_(bbs.table.size()), selected_(bbs.table.size()) {}

    bool load_list() { return options_.list.empty() || read_list(options_.list, list_); }
    // The areas of the run, whose names are kept once read.
    void select(const std::vector<int> &areas) {
        for (int i : areas) selected_[static_cast<std::size_t>(i)] = true;
    }
    // May run on any thread, for any area, ahead of its turn.
    area_scan scan(int index);
    // `done` areas of the run are done before this one.
    bool area(int index, area_scan scanned, progress_meter &progress, std::size_t done);
    upload_totals totals;

private:
    const bbs_session &bbs_;
    const upload_options &options_;
    std::unordered_map<std::string, list_entry> list_;
    // What the walk keeps of an area's .dir file, read once (by whichever
    // thread asks first): the padded names it records (and those recorded
    // since, by the area's own turn), not the records.
    struct area_names {
        std::once_flag read;
        bool opened = false;
        int error = 0;
        std::uint32_t header_count = 0;
        std::unordered_set<std::string> names;
    };
    std::vector<area_names> areas_;
    std::vector<bool> selected_;

    area_names &names_of(int index) {
        area_names &slot = areas_[static_cast<std::size_t>(index)];
        std::call_once(slot.read, [&] {
            const area_records recs =
                read_area_records(area_dir_path(bbs_.config, bbs_.table[static_cast<std::size_t>(index)]));
            slot.opened = recs.opened;
            slot.error = recs.error;
            slot.header_count = recs.header_count;
            slot.names.reserve(recs.records.size());
            for (const file_record &r : recs.records) slot.names.insert(padded_form(r.filename()));
        });
        return slot;
    }
    // The other areas (ascending) that record each of the names: the run's
    // areas from their kept names, every other area's .dir read through once
    // for just these names.
    std::unordered_map<std::string, std::vector<int>> owners_of(const std::unordered_set<std::string> &names,
                                                                int index) {
        std::unordered_map<std::string, std::vector<int>> owners;
        if (names.empty()) return owners;
        padded_name_filter filter;
        for (const std::string &name : names) filter.add(name);
        // Each area on its own (up to eight at a time), then gathered in order.
        std::vector<std::vector<std::string>> found(bbs_.table.size());
        for_each_on_threads(bbs_.table.size(), [&](std::size_t i) {
            if (static_cast<int>(i) == index) return;
            if (selected_[i]) {
                const std::unordered_set<std::string> &recorded = names_of(static_cast<int>(i)).names;
                for (const std::string &name : names)
                    if (recorded.count(name)) found[i].push_back(name);
                return;
            }
            dir_reader reader(area_dir_path(bbs_.config, bbs_.table[i]));
            file_record r;
            while (reader.next(r))
                if (filter.may_match(r.filename()))
                    if (auto it = names.find(padded_form(r.filename())); it != names.end()) found[i].push_back(*it);
        }, 1);  // an area is work enough for a thread
        for (std::size_t i = 0; i < found.size(); ++i)
            for (const std::string &name : found[i]) {
                std::vector<int> &areas = owners[name];
                if (areas.empty() || areas.back() != static_cast<int>(i)) areas.push_back(static_cast<int>(i));
            }
        return owners;
    }
    // On a thread (may_run_archiver false), a name whose archive only the
    // configured archiver reads is left for later: *later is set.
    std::optional<described> description_of(const directory_record &a, const std::string &name,
                                            const std::string &padded, bool may_run_archiver, char *later = nullptr);
    void report(int index, const upload_event &e, bool ok, const change_plan *plan, const plan_result *result);
};

std::optional<described> uploader::description_of(const directory_record &a, const std::string &name,
                                                   const std::string &padded, bool may_run_archiver, char *later) {
    if (auto it = list_.find(padded); it != list_.end()) {
        std::vector<std::string> lines{it->second.description};
        lines.insert(lines.end(), it->second.extended.begin(), it->second.extended.end());
        if (auto f = map_desc_lines(lines)) return described{*f, "list", std::nullopt};
    }
    if (options_.diz) {
        // The name is as the directory listing gave it. The archiver runs
        // from one thread only: it is a child of this process.
        if (may_run_archiver) {
            if (auto f = offered_description(bbs_.config, no_terminal, a, name)) return described{*f, "diz", std::nullopt};
        } else {
            const offered_reading d = read_offered_description(a, name);
            if (d.fields) return described{*d.fields, "diz", std::nullopt};
            if (d.needs_archiver) {
                *later = 1;
                return std::nullopt;
            }
        }
    }
    if (!options_.description.empty())
        if (auto f = map_desc_lines({utf8_to_cp437(options_.description)})) return described{{f->description, {}}, "option", std::nullopt};
    return std::nullopt;
}

void uploader::report(int index, const upload_event &e, bool ok, const change_plan *plan, const plan_result *result) {
    const std::string label = area_label(bbs_.table, index);
    const std::string file = cp437_to_utf8(e.file);
    json o;
    std::string line;
    switch (e.kind) {
    case upload_event::added: {
        if (!ok) {
            ++totals.failed;
            print_item_failures(*plan, *result, e.item, label + ": " + file);
            o = {{"action", "failed"}, {"area", index + 1}, {"area_name", json_text(bbs_.table[index].name())},
                 {"file", file}};
            break;
        }
        ++totals.added;
        const std::vector<std::string> lines = ext_text_lines(e.extended);
        line = "added: " + label + ": " + file + " \"" + cp437_to_utf8(e.record.description()) + "\"";
        if (!lines.empty()) line += " (" + std::to_string(lines.size()) + " extended lines)";
        json extended = json::array();
        for (const std::string &l : lines) extended.push_back(json_text(l));
        o = {{"action", "added"},
             {"area", index + 1},
             {"area_name", json_text(bbs_.table[index].name())},
             {"file", file},
             {"name", json_text(e.record.filename())},
             {"size", e.record.size()},
             {"date", json_text(e.record.date())},
             {"uploader", json_text(e.record.uploader())},
             {"upload_time", e.record.upload_time()},
             {"source", e.source},
             {"description", json_text(e.record.description())},
             {"extended", extended}};
        break;
    }
    case upload_event::duplicate: {
        ++totals.duplicates;
        line = "duplicate: " + label + ": " + file + ": also in ";
        json numbers = json::array();
        for (std::size_t k = 0; k < e.areas.size(); ++k) {
            line += (k ? ", " : "") + area_label(bbs_.table, e.areas[k]);
            numbers.push_back(e.areas[k] + 1);
        }
        o = {{"action", "duplicate"}, {"area", index + 1}, {"area_name", json_text(bbs_.table[index].name())},
             {"file", file}, {"areas", numbers}};
        break;
    }
    case upload_event::skipped:
        ++totals.skipped;
        line = "skipped: " + label + ": " + file + ": " + e.why;
        o = {{"action", "skipped"}, {"area", index + 1}, {"area_name", json_text(bbs_.table[index].name())},
             {"file", file}, {"reason", e.reason}};
        break;
    }
    if (options_.json)
        print_json_line(o);
    else if (!line.empty())
        print_line(line);
}

area_scan uploader::scan(int index) {
    const directory_record &a = bbs_.table[static_cast<std::size_t>(index)];
    // The directory is searched while the .dir file is read.
    auto searched = std::async(std::launch::async, [&] { return pf_scan_files(std::string(a.path()) + options_.mask); });
    const area_names &recs = names_of(index);
    pf_dir_scan dir = searched.get();
    area_scan found;
    if (!recs.opened) return found;
    for (const std::string &name : dir.names) {
        if (is_description_list(name)) continue;
        bool excluded = false;
        for (const std::string &mask : options_.exclude) excluded = excluded || pf_mask_match(mask, name);
        if (excluded) continue;
        if (!pf_is_short_name(name)) {
            found.slots.push_back({name, {}, skipped_event(name, "not_dos_name", "no DOS 8.3 name"), 0, 0, 0, std::nullopt});
            continue;
        }
        std::string padded = padded_form(name);
        if (recs.names.count(padded)) continue;
        found.fresh.insert(padded);
        found.slots.push_back({name, std::move(padded), std::nullopt, 0, 0, 0, std::nullopt});
    }
    // The same listing answers every name's DOS-form check at the area's turn.
    if (!found.fresh.empty()) found.listing = std::move(dir.listing);
    return found;
}

bool uploader::area(int index, area_scan scanned, progress_meter &progress, std::size_t done) {
    ++totals.areas;
    const directory_record &a = bbs_.table[static_cast<std::size_t>(index)];
    area_names &recs = names_of(index);
    if (!recs.opened) {
        print_error(area_label(bbs_.table, index) + ": " +
                    file_error(cp437_to_utf8(area_dir_path(bbs_.config, a)), "cannot open", recs.error));
        return false;
    }
    std::unordered_set<std::string> &recorded = recs.names;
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
    auto make_record = [&](slot &c) {
        if (c.description)
            c.description->record = make_file_record(a, c.name.c_str(), c.description->fields.description.c_str(),
                                                     &bbs_.config, file_record());
    };
    auto look_at = [&](slot &c) {
        c.uploadable = uploadable_name(listing, c.name);
        if (c.uploadable) c.description = description_of(a, c.name, c.padded, false, &c.later);
        make_record(c);
        c.looked_at = 1;
    };
    auto owners_ahead = std::async(fresh.empty() ? std::launch::deferred : std::launch::async,
                                   [this, &fresh, index] { return owners_of(fresh, index); });
    {
        // Only as many as the area has room for are needed (more when some
        // have no description); the rest are looked at below if they come to it.
        std::size_t next = 0;
        long room = static_cast<long>(max_files) - count, found = 0;
        while (found < room && next < slots.size()) {
            std::vector<std::size_t> batch;
            for (; next < slots.size() && static_cast<long>(batch.size()) < room - found; ++next)
                if (!slots[next].skip) batch.push_back(next);
            for_each_on_threads(batch.size(), [&](std::size_t k) { look_at(slots[batch[k]]); });
            for (std::size_t i : batch)
                if (slots[i].later) {
                    slots[i].description = description_of(a, slots[i].name, slots[i].padded, true);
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
        if (candidate.skip) {
            events.push_back(std::move(*candidate.skip));
            continue;
        }
        if (recorded.count(padded)) continue;  // the same name twice on disk, in another case
        if (!candidate.looked_at) candidate.uploadable = uploadable_name(listing, name);  // beyond the room looked at above
        if (!candidate.uploadable) {
            skip(name, "not_dos_name", "its DOS name names another file");
            continue;
        }
        if (area_is_full(a, count)) {
            skip(name, "area_full", "area full (max files " + std::to_string(max_files) + ")");
            continue;
        }
        std::optional<described> d =
            candidate.looked_at ? std::move(candidate.description) : description_of(a, name, padded, true);
        if (!d) {
            skip(name, "no_description", "no description");
            continue;
        }
        if (auto it = owners.find(padded); it != owners.end()) {
            upload_event e;
            e.kind = upload_event::duplicate;
            e.file = name;
            e.areas = it->second;
            events.push_back(std::move(e));
            if (options_.skip_dupes) {
                skip(name, "duplicate", "duplicate");
                continue;
            }
        }

        file_record record = d->record ? *d->record
                                       : make_file_record(a, name.c_str(), d->fields.description.c_str(), &bbs_.config, file_record());
        if (!options_.uploader.empty()) record.set_uploader(utf8_to_cp437(options_.uploader));
        if (options_.file_date)
            if (const std::optional<std::string> path = area_file_path(a, name))
                if (const std::optional<std::uint32_t> when = pf_modified_seconds(*path)) {
                    record.set_date(upload_date_text(*when));
                    record.set_upload_time(*when);
                }
        if (!d->fields.extended.empty()) record.set_flags(flag_extended_description);
        upload_event e;
        e.kind = upload_event::added;
        e.file = name;
        e.item = static_cast<int>(events.size());
        e.record = record;
        e.extended = d->fields.extended;
        e.source = d->source;
        plan_upload_file(plan, e.item, index, record, e.extended);
        events.push_back(std::move(e));
        ++count;
        recorded.insert(padded);
    }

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
        report(index, e, item_ok, &plan, result ? &*result : nullptr);
    }
    return ok;
}

}  // namespace

int run_upload(const bbs_session &bbs, const upload_options &options) {
    if (options.all == !options.areas.empty()) {
        print_error(options.all ? "give AREA... or --all, not both" : "give AREA... or --all");
        return cli_usage;
    }
    std::vector<std::string> masks = options.exclude;
    masks.push_back(options.mask);
    for (const std::string &mask : masks)
        if (mask.empty() || mask.find_first_of("\\/:") != std::string::npos) {
            print_error("mask \"" + mask + "\": a mask names files of the area's own directory (no path, no drive)");
            return cli_usage;
        }
    std::vector<int> areas;
    if (!select_areas(bbs.table, options.areas, areas)) return cli_usage;
    uploader up(bbs, options);
    up.select(areas);
    if (!up.load_list()) return cli_failed;
    bool ok = true;
    progress_meter progress("upload", areas.size(), "areas");
    // Each area's first look (its .dir read, its directory searched) is
    // taken a few areas ahead, on threads of their own, so that it overlaps
    // with the turns of the areas before it.
    constexpr std::size_t scanned_ahead = 8;
    std::map<std::size_t, std::future<area_scan>> ahead;
    std::size_t next_scan = 0;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        for (; next_scan < areas.size() && next_scan <= k + scanned_ahead; ++next_scan)
            ahead[next_scan] = std::async(std::launch::async, [&up, i = areas[next_scan]] { return up.scan(i); });
        area_scan scanned = ahead[k].get();
        ahead.erase(k);
        progress.update(k, area_label(bbs.table, areas[k]));
        ok = up.area(areas[k], std::move(scanned), progress, k) && ok;
    }
    progress.finish();
    const upload_totals &t = up.totals;
    if (options.json) {
        print_json_line({{"summary",
                          {{"areas", t.areas},
                           {"added", t.added},
                           {"skipped", t.skipped},
                           {"duplicates", t.duplicates},
                           {"failed", t.failed},
                           {"dry_run", options.dry_run}}}});
    } else {
        print_line("added " + std::to_string(t.added) + " files to " + std::to_string(t.areas) + " areas, " +
                   std::to_string(t.skipped) + " skipped, " + std::to_string(t.duplicates) + " duplicates, " +
                   std::to_string(t.failed) + " failed" + (options.dry_run ? " (dry run: nothing written)" : ""));
    }
    return ok ? cli_done : cli_failed;
}
