#include "app/cli/check_scan.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/names.h"
#include "app/cli/area_contents.h"
#include "app/cli/messages.h"
#include "app/cli/same_content.h"
#include "app/cli/utf8_text.h"
#include "platform/path.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

using nlohmann::json;

// The download directory of one or more areas, listed once.
struct download_dir {
    std::unique_ptr<area_file_index> index;
    std::vector<bool> claimed;  // per listed file: some record names it
    int first_area = -1;        // the area it is reported under
    int areas_left = 0;         // selected areas with this directory not yet checked
};

bool never_recorded(const std::string &name) {
    return name.empty() || name.front() == '.' || pf_same_ignoring_case(name, "FILES.BBS") ||
           pf_same_ignoring_case(name, "DESCRIPT.ION") || pf_same_ignoring_case(name, "FILE_ID.DIZ");
}

std::string host_dir_key(std::string_view bbs_path) {
    std::optional<std::string> host = pf_resolve_path(bbs_path);
    if (!host) return "\n" + std::string(bbs_path);  // names nothing: a key of its own
    while (host->size() > 1 && host->back() == '/') host->pop_back();
    return *host;
}

class checker {
public:
    checker(const bbs_session &bbs, const std::function<void(const check_finding &)> &report)
        : bbs_(bbs), report_(report) {}

    void area(int index, download_dir &dir);
    void finish_dir(download_dir &dir, bool content);
    void duplicates();
    void contents();
    check_totals totals;

private:
    json base(const char *problem, int index, std::string message) {
        json o = {{"problem", problem}, {"message", std::move(message)}};
        if (index >= 0) {
            o["area"] = index + 1;
            o["area_name"] = json_text(bbs_.table[static_cast<std::size_t>(index)].name());
        }
        return o;
    }
    void emit(json o) {
        ++totals.problems;
        report_(check_finding{std::move(o)});
    }
    std::string label(int index) const { return area_label(bbs_.table, index); }
    void ext_checks(int index, const std::vector<file_record> &records);

    const bbs_session &bbs_;
    const std::function<void(const check_finding &)> &report_;
    // Padded name -> the areas (1-based) that record it, in order of first sight.
    std::unordered_map<std::string, std::vector<int>> names_;
    std::vector<std::string> name_order_;
    std::vector<content_file> files_;
    std::vector<std::pair<int, std::string>> file_owner_;  // area and name of each entry of files_
};

void checker::area(int index, download_dir &dir) {
    ++totals.areas;
    const directory_record &a = bbs_.table[static_cast<std::size_t>(index)];
    const std::string dir_path = area_dir_path(bbs_.config, a);
    const area_records recs = read_area_records(dir_path);
    if (!recs.opened) {
        json o = base("dir_file_missing", index,
                      "damaged: " + label(index) + ": " + file_error(cp437_to_utf8(dir_path), "cannot open", recs.error));
        o["path"] = json_text(dir_path);
        o["reason"] = std::strerror(recs.error);
        emit(std::move(o));
    } else if (recs.header_count > recs.records.size()) {
        json o = base("dir_count_beyond", index,
                      "damaged: " + label(index) + ": " + cp437_to_utf8(dir_path) + ": count " +
                          std::to_string(recs.header_count) + " beyond the " + std::to_string(recs.records.size()) +
                          " records held");
        o["path"] = json_text(dir_path);
        o["count"] = recs.header_count;
        o["held"] = recs.records.size();
        emit(std::move(o));
    }
    totals.records += recs.records.size();
    for (const file_record &r : recs.records) {
        std::string padded = padded_form(r.filename());
        if (padded == blank_padded_name) continue;
        auto [it, fresh] = names_.try_emplace(padded);
        if (fresh) name_order_.push_back(padded);
        it->second.push_back(index + 1);
    }

    if (!dir.index) dir.index = std::make_unique<area_file_index>(a, true);
    const area_file_index &files = *dir.index;
    const pf_dir_listing &listing = files.listing();
    if (dir.claimed.empty()) dir.claimed.assign(listing.files().size(), false);
    const std::string path = cp437_to_utf8(a.path());
    if (files.listed() && listing.error() != 0 && listing.error() != ENOENT) {
        json o = base("directory_unreadable", index,
                      "directory unreadable: " + label(index) + ": " + file_error(path, "cannot list", listing.error()));
        o["path"] = json_text(a.path());
        o["reason"] = std::strerror(listing.error());
        emit(std::move(o));
    } else if (files.listed() && listing.files().empty()) {
        if (!recs.records.empty()) {
            json o = base("directory_missing", index,
                          "directory missing (not mounted?): " + label(index) + ": " + path + " (" +
                              std::to_string(recs.records.size()) + " records, " +
                              (listing.error() ? "no directory" : "no files") + ")");
            o["path"] = json_text(a.path());
            o["records"] = recs.records.size();
            o["exists"] = listing.error() == 0;
            emit(std::move(o));
        }
    } else {
        for (const file_record &r : recs.records) {
            const std::string plain = pf_plain_name(r.filename());
            const bool plain_name = r.filename().find_first_of("\\/") == std::string_view::npos;
            const pf_dir_entry *entry = files.listed() && plain_name ? listing.find_file(plain) : nullptr;
            if (entry) dir.claimed[static_cast<std::size_t>(entry - listing.files().data())] = true;
            if (!(entry || (!(files.listed() && plain_name) && files.present(r.filename())))) {
                json o = base("missing", index, "missing: " + label(index) + ": " + cp437_to_utf8(plain));
                o["file"] = json_text(plain);
                emit(std::move(o));
            } else if (entry && entry->size == 0) {
                json o = base("zero_bytes", index, "zero bytes: " + label(index) + ": " + cp437_to_utf8(plain));
                o["file"] = json_text(plain);
                emit(std::move(o));
            }
        }
    }
    if (recs.opened) ext_checks(index, recs.records);
}

void checker::ext_checks(int index, const std::vector<file_record> &records) {
    const directory_record &a = bbs_.table[static_cast<std::size_t>(index)];
    const std::string ext_path = area_ext_path(bbs_.config, a);
    const std::string shown = cp437_to_utf8(ext_path);
    auto damaged = [&](const char *problem, std::string what) {
        json o = base(problem, index, "damaged: " + label(index) + ": " + shown + ": " + what);
        o["path"] = json_text(ext_path);
        return o;
    };
    const ext_contents ext = read_ext_contents(ext_path);
    if (ext.error) {
        json o = damaged("ext_unreadable", "cannot read: " + std::string(std::strerror(ext.error)));
        o["reason"] = std::strerror(ext.error);
        emit(std::move(o));
        return;
    }
    std::unordered_map<std::string, bool> flagged;  // padded name -> some record of it has the flag
    for (const file_record &r : records) flagged[padded_form(r.filename())] |= (r.flags() & flag_extended_description) != 0;
    std::unordered_set<std::string> with_entry;
    std::size_t tail = 0;
    for (const ext_entry &e : ext_walk(ext.image, &tail)) {
        if (e.damaged() || e.cut_short()) {
            json o = damaged("ext_damaged", "entry at byte " + std::to_string(e.offset) + " of length " +
                                                std::to_string(e.length) + (e.damaged() ? " is damaged" : " is cut short"));
            o["offset"] = e.offset;
            o["length"] = e.length;
            emit(std::move(o));
            continue;
        }
        const std::string padded = padded_form(ext_entry_name(ext.image, e));
        const std::string plain = cp437_to_utf8(pf_plain_name(padded));
        auto it = flagged.find(padded);
        if (it == flagged.end()) {
            json o = damaged("ext_without_record", "entry for " + plain + " has no record");
            o["file"] = plain;
            o["offset"] = e.offset;
            emit(std::move(o));
        } else if (!it->second) {
            json o = damaged("ext_without_flag", "entry for " + plain + ", whose record lacks the flag");
            o["file"] = plain;
            o["offset"] = e.offset;
            emit(std::move(o));
        }
        with_entry.insert(padded);
    }
    if (tail > 0) {
        json o = damaged("ext_damaged", std::to_string(tail) + " bytes at the end are no entry");
        o["offset"] = ext.image.size() - tail;
        o["length"] = tail;
        emit(std::move(o));
    }
    std::unordered_set<std::string> told;
    for (const file_record &r : records) {
        if (!(r.flags() & flag_extended_description)) continue;
        const std::string padded = padded_form(r.filename());
        if (with_entry.count(padded) || !told.insert(padded).second) continue;
        const std::string plain = cp437_to_utf8(pf_plain_name(r.filename()));
        json o = damaged("flag_without_ext", "no entry for " + plain + ", whose record has the flag");
        o["file"] = plain;
        emit(std::move(o));
    }
}

void checker::finish_dir(download_dir &dir, bool content) {
    if (!dir.index || !dir.index->listed()) return;
    const pf_dir_listing &listing = dir.index->listing();
    totals.files += listing.files().size();
    std::optional<std::string> host;
    if (content) host = pf_resolve_path(bbs_.table[static_cast<std::size_t>(dir.first_area)].path());
    for (std::size_t i = 0; i < listing.files().size(); ++i) {
        const pf_dir_entry &f = listing.files()[i];
        if (!dir.claimed[i] && !never_recorded(f.name)) {
            json o = base("not_recorded", dir.first_area,
                          "not recorded: " + label(dir.first_area) + ": " + cp437_to_utf8(f.name));
            o["file"] = json_text(f.name);
            o["size"] = f.size;
            emit(std::move(o));
        }
        if (host) {
            files_.push_back({f.size, *host + "/" + f.name});
            file_owner_.emplace_back(dir.first_area, f.name);
        }
    }
    dir.index.reset();
}

void checker::duplicates() {
    for (const std::string &padded : name_order_) {
        const std::vector<int> &in = names_[padded];
        if (in.size() < 2) continue;
        const std::string plain = cp437_to_utf8(pf_plain_name(padded));
        std::string list;
        for (int n : in) list += (list.empty() ? "" : ", ") + std::to_string(n);
        json o = base("duplicate_name", -1, "recorded more than once: " + plain + ": areas " + list);
        o["file"] = plain;
        o["areas"] = in;
        emit(std::move(o));
    }
}

void checker::contents() {
    auto groups = same_content_groups(files_, [](const std::string &path, int err) {
        print_error(file_error(path, "cannot read", err));
    });
    for (const auto &g : groups) {
        std::string message = "same content:";
        json members = json::array();
        for (std::size_t i : g) {
            const auto &[area, name] = file_owner_[i];
            message += (members.empty() ? " " : ", ") + label(area) + " " + cp437_to_utf8(name);
            members.push_back({{"area", area + 1}, {"file", json_text(name)}});
        }
        message += " (" + std::to_string(files_[g.front()].size) + " bytes)";
        json o = base("same_content", -1, message);
        o["size"] = files_[g.front()].size;
        o["files"] = members;
        emit(std::move(o));
    }
}

}  // namespace

check_totals run_checks(const bbs_session &bbs, const std::vector<int> &areas, bool content,
                        const std::function<void(const check_finding &)> &report) {
    checker c(bbs, report);
    std::map<std::string, download_dir> dirs;  // by host directory
    std::vector<std::string> key_of(bbs.table.size());
    for (int i : areas) {
        key_of[static_cast<std::size_t>(i)] = host_dir_key(bbs.table[static_cast<std::size_t>(i)].path());
        download_dir &d = dirs[key_of[static_cast<std::size_t>(i)]];
        if (d.first_area < 0) d.first_area = i;
        ++d.areas_left;
    }
    for (int i : areas) {
        download_dir &d = dirs[key_of[static_cast<std::size_t>(i)]];
        c.area(i, d);
        if (--d.areas_left == 0) c.finish_dir(d, content);
    }
    c.duplicates();
    if (content) c.contents();
    return c.totals;
}
