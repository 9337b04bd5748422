// purge (AREA... | --all): removes the records that meet every criterion
// given (purge_select.h) with their extended descriptions and, with --disk,
// their download files, through the delete operation's plan, one plan per
// area. Every area is read and every record to go is told, with each area's
// totals, before anything changes; --dry-run stops there. The download files
// --disk deletes go into the journal's trash, so a purge whose files hold
// more than the journal keeps is refused unless --force.
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/record_identity.h"
#include "app/change/change_apply.h"
#include "app/change/file_plans.h"
#include "app/cli/area_contents.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/name_masks.h"
#include "app/cli/plan_failures.h"
#include "app/cli/progress.h"
#include "app/cli/purge_select.h"
#include "app/cli/utf8_text.h"
#include "app/journal/journal_store.h"
#include "platform/host_files.h"
#include "platform/path.h"
#include "platform/system.h"

#include <cstdio>
#include <optional>

namespace {

using json = nlohmann::ordered_json;

struct purge_options {
    std::vector<std::string> areas;
    bool all = false;
    purge_criteria criteria;
    bool disk = false;
    bool force = false;
    bool dry_run = false;
    bool json = false;
};

void add_purge_options(CLI::App &app, purge_options &o) {
    app.add_option("AREA", o.areas, "areas to purge")->option_text("AREA...");
    app.add_flag("--all", o.all, "every area");
    app.add_option("--older-than", o.criteria.older_than_days, "purge records uploaded more than DAYS days ago")
        ->option_text("DAYS");
    app.add_option("--downloads-below", o.criteria.downloads_below, "purge records downloaded fewer than N times")
        ->option_text("N");
    app.add_option("--keep-newest", o.criteria.keep_newest, "keep each area's N newest records")->option_text("N");
    add_mask_options(app, o.criteria.mask, o.criteria.exclude, "the DOS mask of the records to purge (default: *.*)");
    app.add_flag("--disk", o.disk, "also delete the files from the download directory");
    app.add_flag("--force", o.force, "purge even when the deleted files would pass the journal's bound");
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
    app.add_flag("--json", o.json, "one JSON object per record and line, then a summary");
}

// One record to purge: its number in the area's .dir file and whether
// --disk finds its download file (with its size).
struct purge_item {
    std::uint32_t number = 0;  // 1-based
    bool on_disk = false;
    std::uint64_t disk_bytes = 0;
};

// An area's part of the purge, as read before anything changes.
struct area_purge {
    int index = 0;
    std::vector<file_record> records;  // the records to purge, in record order
    std::vector<purge_item> items;
    std::uint64_t bytes = 0;  // their recorded sizes together
    std::size_t removed = 0;  // after the change: records that went
    std::uint64_t removed_bytes = 0;
};

// The size of an area's download file of a record, when it is there.
std::optional<std::uint64_t> download_size(const directory_record &area, std::string_view stored_name) {
    const std::optional<std::string> bbs_path = area_file_path(area, stored_name);
    if (!bbs_path || !file_exists(*bbs_path)) return std::nullopt;
    const std::optional<std::string> host = pf_resolve_path(*bbs_path);
    if (!host) return std::nullopt;
    return pf_host_stat(*host, false).size;
}

std::string plain_name_text(const file_record &r) { return cp437_to_shown_utf8(pf_plain_name(r.filename())); }

std::string upload_date(std::uint32_t clock_seconds) {
    const pf_date d = pf_local_date_of(clock_seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::string count_text(std::size_t files, std::uint64_t bytes) {
    return std::to_string(files) + (files == 1 ? " file, " : " files, ") + std::to_string(bytes) + " bytes";
}

// Reads the area and tells what will go. False when its .dir file cannot be
// read (told).
bool read_area(const bbs_session &bbs, const purge_options &options, std::uint32_t now, area_purge &area) {
    const directory_record &a = bbs.table[static_cast<std::size_t>(area.index)];
    const std::string label = area_label(bbs.table, area.index);
    const std::string dir_path = area_dir_path(bbs.config, a);
    area_records recs = read_area_records(dir_path);
    if (!recs.opened) {
        print_error(label + ": " + file_error(cp437_to_shown_utf8(dir_path), "cannot open", recs.error));
        return false;
    }
    for (const std::size_t i : purge_selection(recs.records, options.criteria, now)) {
        const file_record &r = recs.records[i];
        purge_item item{static_cast<std::uint32_t>(i + 1)};
        if (options.disk) {
            const std::optional<std::uint64_t> size = download_size(a, r.filename());
            item.on_disk = size.has_value();
            item.disk_bytes = size.value_or(0);
        }
        area.records.push_back(r);
        area.items.push_back(item);
        area.bytes += r.size();
        const std::string file = plain_name_text(r);
        if (options.json) {
            json line = {{"action", "purge"},
                         {"area", area.index + 1},
                         {"area_name", json_text(a.name())},
                         {"file", file},
                         {"name", json_text(r.filename())},
                         {"size", r.size()},
                         {"upload_time", r.upload_time()},
                         {"downloads", r.times_downloaded()},
                         {"extended", r.has_extended_description()}};
            if (options.disk) line["on_disk"] = item.on_disk;
            print_json_line(line);
            continue;
        }
        std::string text = "purge: " + label + ": " + file + ": " + std::to_string(r.size()) + " bytes, uploaded " +
                           upload_date(r.upload_time()) + ", " + std::to_string(r.times_downloaded()) + " downloads";
        if (options.disk) text += item.on_disk ? ", and its file" : ", no file on disk";
        print_line(text);
    }
    if (area.items.empty()) return true;
    if (options.json)
        print_json_line({{"action", "area"},
                         {"area", area.index + 1},
                         {"area_name", json_text(a.name())},
                         {"files", area.items.size()},
                         {"bytes", area.bytes}});
    else
        print_line(label + ": " + count_text(area.items.size(), area.bytes) + " to purge");
    return true;
}

// Whether the purge may go on when the download files it deletes hold more
// than the journal keeps: told either way; only with --force.
bool within_journal_bound(const purge_options &options, std::uint64_t trash) {
    const journal_limits limits = journal_limits_from_environment();
    if (!limits.on || trash <= limits.bytes) return true;
    const std::string held = "the download files to delete hold " + std::to_string(trash) +
                             " bytes, more than the journal keeps (" + std::to_string(limits.bytes) +
                             " bytes, AMBREL_JOURNAL_BYTES)";
    if (options.json)
        print_json_line({{"action", "over_journal_bound"},
                         {"bytes", trash},
                         {"bound", limits.bytes},
                         {"forced", options.force}});
    if (!options.force) {
        print_error(held + ": nothing purged; with --force they are purged and cannot be undone");
        return false;
    }
    if (!options.json) print_line("forced: " + held + ": they cannot be undone");
    return true;
}

// Carries out an area's plan; false when any of its changes failed (told).
bool purge_area(const bbs_session &bbs, const purge_options &options, area_purge &area) {
    const std::string label = area_label(bbs.table, area.index);
    change_plan plan(bbs.table.data(), static_cast<int>(bbs.table.size()));
    for (std::size_t k = 0; k < area.items.size(); ++k)
        plan_delete_file(plan, static_cast<int>(k), area.index, identity_of(area.records[k], area.items[k].number),
                         options.disk);
    const plan_result result = apply_plan(bbs.config, plan);
    bool ok = true;
    for (std::size_t k = 0; k < area.items.size(); ++k) {
        const int item = static_cast<int>(k);
        print_item_failures(plan, result, item, label + ": " + plain_name_text(area.records[k]));
        ok = ok && result.item_ok(plan, item);
        const step_result *removed = item_step_result(plan, result, item, step_kind::remove_record);
        if (!removed || removed->code != step_result::done) continue;
        ++area.removed;
        area.removed_bytes += area.records[k].size();
    }
    return ok;
}

// The last line: the records (and bytes) removed from each area that had
// any to purge.
void print_summary(const bbs_session &bbs, const purge_options &options, const std::vector<area_purge> &areas,
                   bool applied, std::size_t failed_areas) {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    json per_area = json::array();
    std::string text;
    for (const area_purge &a : areas) {
        if (a.items.empty()) continue;
        const std::size_t n = applied ? a.removed : a.items.size();
        const std::uint64_t b = applied ? a.removed_bytes : a.bytes;
        files += n;
        bytes += b;
        per_area.push_back({{"area", a.index + 1},
                            {"area_name", json_text(bbs.table[static_cast<std::size_t>(a.index)].name())},
                            {"files", n},
                            {"bytes", b}});
        text += (text.empty() ? "" : "; ") + area_label(bbs.table, a.index) + ": " + count_text(n, b);
    }
    if (options.json) {
        print_json_line({{"summary",
                          {{"areas", per_area},
                           {"files", files},
                           {"bytes", bytes},
                           {"failed", failed_areas},
                           {"dry_run", options.dry_run}}}});
        return;
    }
    print_line((text.empty() ? std::string("purged nothing") : "purged " + text) +
               (options.dry_run ? " (dry run: nothing written)" : ""));
}

int run_purge(const bbs_session &bbs, const purge_options &options) {
    std::vector<int> indexes;
    if (!select_areas_or_all(bbs.table, options.areas, options.all, indexes)) return cli_usage;
    if (!options.criteria.any()) {
        print_error("give at least one of --older-than, --downloads-below and --keep-newest");
        return cli_usage;
    }
    if (!masks_usable(options.criteria.mask, options.criteria.exclude)) return cli_usage;

    // Everything that will go is told before anything changes.
    const std::uint32_t now = pf_clock_seconds();
    std::vector<area_purge> areas;
    std::size_t failed_areas = 0;
    std::uint64_t trash = 0;
    for (const int index : indexes) {
        area_purge area;
        area.index = index;
        if (!read_area(bbs, options, now, area)) {
            ++failed_areas;
            continue;
        }
        for (const purge_item &item : area.items) trash += item.disk_bytes;
        areas.push_back(std::move(area));
    }
    if (!within_journal_bound(options, trash)) {
        // Nothing changes: the summary counts nothing removed.
        for (area_purge &a : areas) a.items.clear();
        print_summary(bbs, options, areas, false, failed_areas);
        return cli_failed;
    }

    bool ok = failed_areas == 0;
    if (!options.dry_run) {
        progress_meter progress("purge", areas.size(), "areas");
        for (std::size_t k = 0; k < areas.size(); ++k) {
            if (areas[k].items.empty()) continue;
            progress.update(k, area_label(bbs.table, areas[k].index));
            if (!purge_area(bbs, options, areas[k])) {
                ok = false;
                ++failed_areas;
            }
        }
        progress.finish();
    }
    print_summary(bbs, options, areas, !options.dry_run, failed_areas);
    return ok ? cli_done : cli_failed;
}

}  // namespace

constinit const cli_command purge_command{
    "purge", "remove the records (and with --disk the files) of old or little-downloaded files",
    declare_options<purge_options, add_purge_options, run_purge>};
