#include "app/cli/check_scan.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/colour_codes.h"
#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/names.h"
#include "app/cli/area_contents.h"
#include "app/cli/messages.h"
#include "app/cli/same_content.h"
#include "app/cli/utf8_text.h"
#include "platform/bbs_lock.h"
#include "platform/host_files.h"
#include "platform/path.h"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

namespace {

using json = nlohmann::ordered_json;

// The download directory of one or more areas, listed once.
struct download_dir {
    // Null until the directory is listed, and null again once finish_dir is done with it.
    std::unique_ptr<area_file_index> index;
    std::vector<bool> claimed;  // per listed file: some record names it
    // The first in the order the areas were selected, not the lowest number; -1 until one is
    // entered.
    int first_area = -1;        // the area it is reported under
    int areas_left = 0;         // selected areas with this directory not yet checked
};

// Files that are not reported as unrecorded: empty and dot names and the usual description files.
// They still count as files and still take part in the content comparison.
bool never_recorded(const std::string &name) {
    return name.empty() || name.front() == '.' || pf_same_ignoring_case(name, "FILES.BBS") ||
           pf_same_ignoring_case(name, "DESCRIPT.ION") || pf_same_ignoring_case(name, "FILE_ID.DIZ");
}

// Areas whose paths resolve to the same host directory get the same key and so share one
// download_dir. Trailing slashes are cut, so /files/a/ and /files/a agree; the size test keeps the
// root as a single slash.
std::string host_dir_key(std::string_view bbs_path) {
    std::optional<std::string> host = pf_resolve_path(bbs_path);
    if (!host) {  // names nothing: a key of its own
        std::string key(1, '\n');
        key.append(bbs_path);
        return key;
    }
    while (host->size() > 1 && host->back() == '/') host->pop_back();
    return *host;
}

// What an area's records find in its download directory: each record's
// padded name, the listed file it names, and whether its file is there
// (for a directory that is not listed, looked up by name).
struct record_matches {
    std::vector<std::string> padded;
    std::vector<std::int32_t> entry;  // index in the listing's files; -1: none
    std::vector<char> found;          // the record's file is there
};

void match_record(const file_record &record, const area_file_index &files, record_matches &m) {
    const pf_dir_listing &listing = files.listing();
    const std::string_view stored = record.filename();
    m.padded.push_back(padded_form(stored));
    // A name that leaves the area's directory names no file there.
    const bool plain_name = plain_dos_name(stored);
    const pf_dir_entry *entry = files.listed() && plain_name ? listing.find_file(pf_plain_name(stored)) : nullptr;
    m.entry.push_back(entry ? static_cast<std::int32_t>(entry - listing.files().data()) : -1);
    m.found.push_back(entry || (!(files.listed() && plain_name) && files.present(stored)));
}

record_matches match_records(const std::vector<file_record> &records, const area_file_index &files) {
    record_matches m;
    m.padded.reserve(records.size());
    m.entry.reserve(records.size());
    m.found.reserve(records.size());
    for (const file_record &r : records) match_record(r, files, m);
    return m;
}

// What a reading of a .dir file gave, in 128 bits: two readings with the
// same fingerprint read the same records.
struct records_fingerprint {
    XXH128_hash_t hash{};
    std::size_t count = 0;
    bool operator==(const records_fingerprint &o) const {
        return count == o.count && XXH128_isEqual(hash, o.hash);
    }
};

// What a reading tells besides its records, hashed behind them.
void hash_head(XXH3_state_t *state, const area_records &r) {
    const std::uint32_t head[4] = {r.opened ? 1u : 0u, static_cast<std::uint32_t>(r.error), r.header_count,
                                   r.absent ? 1u : 0u};
    XXH3_128bits_update(state, head, sizeof head);
}

records_fingerprint fingerprint_of(const area_records &r) {
    XXH3_state_t *state = XXH3_createState();
    XXH3_128bits_reset(state);
    for (const file_record &f : r.records) XXH3_128bits_update(state, f.bytes.data(), f.bytes.size());
    hash_head(state, r);
    records_fingerprint p{XXH3_128bits_digest(state), r.records.size()};
    XXH3_freeState(state);
    return p;
}

// An area made ready on a thread of its own ahead of its checking: its
// download directory listed, its .dir read and the records matched with the
// listing. The checking reads the .dir again under the area's lock and uses
// the matches only when it reads the same records (the records themselves
// are not kept meanwhile, only their fingerprint).
struct prepared_area {
    std::unique_ptr<area_file_index> index;
    records_fingerprint records;
    record_matches matches;
};

prepared_area prepare_area(const config_record &config, const directory_record &area) {
    // The records are read one by one: matched and hashed, not kept.
    prepared_area p;
    p.index = std::make_unique<area_file_index>(area, true);
    XXH3_state_t *state = XXH3_createState();
    XXH3_128bits_reset(state);
    // Hashed as fingerprint_of hashes a reading that keeps the records.
    const area_records recs = each_area_record(area_dir_path(config, area), [&](const file_record &r) {
        XXH3_128bits_update(state, r.bytes.data(), r.bytes.size());
        match_record(r, *p.index, p.matches);
        ++p.records.count;
    });
    hash_head(state, recs);
    p.records.hash = XXH3_128bits_digest(state);
    XXH3_freeState(state);
    return p;
}

// A padded name (12 bytes) as two numbers that order as the bytes do, for
// sorting and searching many names without string compares.
struct name_key {
    std::uint64_t high = 0;  // bytes 0-7
    std::uint32_t low = 0;   // bytes 8-11
    // Each byte is shifted in from the right, so the first one ends up most significant: AB gives
    // high = 0x4142000000000000 and low = 0. The unsigned cast keeps bytes above 127 after the
    // ASCII ones, and missing bytes count as 0.
    explicit name_key(std::string_view padded = {}) {
        for (std::size_t i = 0; i < 12; ++i) {
            const std::uint8_t b = i < padded.size() ? static_cast<std::uint8_t>(padded[i]) : 0;
            if (i < 8)
                high = high << 8 | b;
            else
                low = low << 8 | b;
        }
    }
    // Compares the members in their order of declaration, so high must stay before low for the
    // byte order to hold.
    auto operator<=>(const name_key &) const = default;
};

class checker {
public:
    checker(const bbs_session &bbs, const std::function<void(const check_finding &)> &report)
        : bbs_(bbs), report_(report), labels_(bbs.table.size()), names_utf8_(bbs.table.size()) {
        for (std::size_t i = 0; i < bbs.table.size(); ++i) {
            labels_[i] = area_label(bbs.table, static_cast<int>(i));
            names_utf8_[i] = cp437_to_shown_utf8(bbs.table[i].name());
        }
    }

    // Room for the names of every record the areas' .dir files hold.
    void expect_records(std::size_t n) { names_.reserve(n); }
    void check_area(int index, download_dir &dir, prepared_area *ready);
    void finish_dir(download_dir &dir, bool content);
    void duplicates();
    void contents();
    check_totals totals;

private:
    check_finding base(const char *problem, int index, std::string message, std::string file = {}) {
        check_finding f;
        f.problem = problem;
        f.message = std::move(message);
        f.area = index;
        if (index >= 0) f.area_name = &names_utf8_[static_cast<std::size_t>(index)];
        f.file = std::move(file);
        return f;
    }
    void emit(const check_finding &f) {
        ++totals.problems;
        report_(f);
    }
    const std::string &label(int index) const { return labels_[static_cast<std::size_t>(index)]; }
    // A description (`in` "description") or extended description ("extended")
    // of `file` that holds colour codes.
    void colour_codes(int index, std::string file, const char *in) {
        check_finding f = base("colour_codes", index,
                               "colour codes: " + label(index) + ": " + file + ": in the " +
                                   (std::string_view(in) == "extended" ? "extended description" : "description"),
                               file);
        f.extra = {{"in", in}};
        emit(f);
    }
    void ext_checks(int index, const std::vector<file_record> &records, const std::vector<std::string> &padded);
    void bbs_side_checks(int index, const std::string &dir_path, const area_records &recs);

    const bbs_session &bbs_;
    const std::function<void(const check_finding &)> &report_;
    std::vector<std::string> labels_, names_utf8_;
    // Every recorded name with its area, sorted at the end so that names
    // recorded more than once lie side by side.
    // Fourteen bytes a record: the BBS's names are held all at once.
    struct recorded_name {
        std::array<unsigned char, 12> name;  // the padded name, 0 after a shorter one
        std::uint16_t turn;                  // the area's place in the check's order
        bool same_name(const recorded_name &o) const { return name == o.name; }
        // The bytes' order, compared as two numbers.
        std::uint64_t high() const {
            std::uint64_t v;
            std::memcpy(&v, name.data(), 8);
            return __builtin_bswap64(v);
        }
        std::uint32_t low() const {
            std::uint32_t v;
            std::memcpy(&v, name.data() + 8, 4);
            return __builtin_bswap32(v);
        }
        bool operator<(const recorded_name &o) const {
            const std::uint64_t a = high(), b = o.high();
            if (a != b) return a < b;
            const std::uint32_t c = low(), d = o.low();
            return c != d ? c < d : turn < o.turn;
        }
    };
    std::vector<int> turn_area_;  // 1-based area of each turn
    std::vector<recorded_name> names_;
    // Every listed file for --content, in few bytes each: its size, its
    // directory and where its name starts in names_text_ (ending with '\0').
    struct listed_file {
        std::uint64_t size;
        std::uint32_t dir;
        std::uint32_t name_at;
    };
    std::vector<listed_file> files_;
    std::string names_text_;
    std::vector<std::pair<int, std::string>> content_dirs_;  // area reported and host directory
    std::string_view file_name(const listed_file &f) const { return names_text_.c_str() + f.name_at; }
};

void checker::check_area(int index, download_dir &dir, prepared_area *ready) {
    ++totals.areas;
    const directory_record &a = bbs_.table[static_cast<std::size_t>(index)];
    const std::string dir_path = area_dir_path(bbs_.config, a);
    if (const std::optional<std::uint16_t> max = bbs_.config.max_dirs(); max && index >= *max) {
        check_finding f = base("beyond_max_dirs", index,
                               "not shown by the BBS: " + label(index) + ": beyond its max_dirs of " +
                                   std::to_string(*max));
        f.extra = {{"max_dirs", *max}};
        emit(f);
    }
    const area_records recs = read_area_records(dir_path);
    if (recs.opened && !recs.absent) bbs_side_checks(index, dir_path, recs);
    if (!recs.opened) {
        check_finding f = base("dir_file_missing", index,
                               "damaged: " + label(index) + ": " +
                                   file_error(cp437_to_shown_utf8(dir_path), "cannot open", recs.error));
        f.extra = {{"path", json_text(dir_path)}, {"reason", std::strerror(recs.error)}};
        emit(f);
    } else if (recs.header_count > recs.records.size()) {
        check_finding f = base("dir_count_beyond", index,
                               "damaged: " + label(index) + ": " + cp437_to_shown_utf8(dir_path) + ": count " +
                                   std::to_string(recs.header_count) + " beyond the " +
                                   std::to_string(recs.records.size()) + " records held");
        f.extra = {{"path", json_text(dir_path)}, {"count", recs.header_count}, {"held", recs.records.size()}};
        emit(f);
    }
    totals.records += recs.records.size();
    if (!dir.index) dir.index = std::make_unique<area_file_index>(a, true);
    const area_file_index &files = *dir.index;
    const record_matches matches = ready && ready->records == fingerprint_of(recs) ? std::move(ready->matches)
                                                                               : match_records(recs.records, files);
    const std::vector<std::string> &padded = matches.padded;  // of each record, for the checks below
    const auto turn = static_cast<std::uint16_t>(turn_area_.size());
    turn_area_.push_back(index + 1);
    for (std::size_t k = 0; k < recs.records.size(); ++k) {
        if (padded[k] == blank_padded_name) continue;
        recorded_name n{{}, turn};
        std::copy_n(padded[k].begin(), std::min(padded[k].size(), n.name.size()), n.name.begin());
        names_.push_back(n);
    }
    for (const file_record &r : recs.records)
        if (holds_colour_codes(r.description()))
            colour_codes(index, cp437_to_shown_utf8(pf_plain_name(r.filename())), "description");

    const pf_dir_listing &listing = files.listing();
    if (dir.claimed.empty()) dir.claimed.assign(listing.files().size(), false);
    const std::string path = cp437_to_shown_utf8(a.path());
    if (files.listed() && listing.error() != 0 && listing.error() != ENOENT) {
        check_finding f = base("directory_unreadable", index,
                               "directory unreadable: " + label(index) + ": " +
                                   file_error(path, "cannot list", listing.error()));
        f.extra = {{"path", json_text(a.path())}, {"reason", std::strerror(listing.error())}};
        emit(f);
    } else if (files.listed() && listing.files().empty()) {
        if (!recs.records.empty()) {
            check_finding f = base("directory_missing", index,
                                   "directory missing (not mounted?): " + label(index) + ": " + path + " (" +
                                       std::to_string(recs.records.size()) + " records, " +
                                       (listing.error() ? "no directory" : "no files") + ")");
            f.extra = {{"path", json_text(a.path())},
                       {"records", recs.records.size()},
                       {"exists", listing.error() == 0}};
            emit(f);
        }
    } else {
        for (std::size_t k = 0; k < recs.records.size(); ++k) {
            const std::int32_t at = matches.entry[k];
            const pf_dir_entry *entry = at >= 0 ? &listing.files()[static_cast<std::size_t>(at)] : nullptr;
            if (entry) dir.claimed[static_cast<std::size_t>(at)] = true;
            if (!matches.found[k]) {
                std::string file = cp437_to_shown_utf8(pf_plain_name(recs.records[k].filename()));
                emit(base("missing", index, "missing: " + label(index) + ": " + file, file));
            } else if (entry && entry->size == 0) {
                std::string file = cp437_to_shown_utf8(pf_plain_name(recs.records[k].filename()));
                emit(base("zero_bytes", index, "zero bytes: " + label(index) + ": " + file, file));
            }
        }
    }
    if (recs.opened) ext_checks(index, recs.records, padded);
}

// What the BBS itself makes of a .dir file that this program reads as it
// is: a header without the marker, which the BBS rewrites, and bytes behind
// the counted records, which the BBS's newer code and its repair tool read
// as records (they count by the file's length).
void checker::bbs_side_checks(int index, const std::string &dir_path, const area_records &recs) {
    const std::string shown = cp437_to_shown_utf8(dir_path);
    if (!recs.has_marker) {
        check_finding f = base("header_without_marker", index,
                               "header without marker: " + label(index) + ": " + shown +
                                   " (the BBS rewrites its record 0)");
        f.extra = {{"path", json_text(dir_path)}};
        emit(f);
    }
    const std::uint64_t counted = (static_cast<std::uint64_t>(recs.header_count) + 1) * dir_record_size;
    if (recs.length > 0 && static_cast<std::uint64_t>(recs.length) > counted) {
        const std::uint64_t behind = static_cast<std::uint64_t>(recs.length) - counted;
        check_finding f = base("records_behind_count", index,
                               "records behind the count: " + label(index) + ": " + shown + ": " +
                                   std::to_string(behind) + " bytes behind the " +
                                   std::to_string(recs.header_count) + " counted records");
        f.extra = {{"path", json_text(dir_path)}, {"count", recs.header_count}, {"length", recs.length},
                   {"behind", behind}};
        emit(f);
    }
}

void checker::ext_checks(int index, const std::vector<file_record> &records, const std::vector<std::string> &padded) {
    const directory_record &a = bbs_.table[static_cast<std::size_t>(index)];
    const std::string ext_path = area_ext_path(bbs_.config, a);
    const std::string shown = cp437_to_shown_utf8(ext_path);
    auto damaged = [&](const char *problem, std::string what, std::string file = {}) {
        check_finding f = base(problem, index, "damaged: " + label(index) + ": " + shown + ": " + what, std::move(file));
        f.extra = {{"path", json_text(ext_path)}};
        return f;
    };
    const ext_contents ext = read_ext_contents(ext_path);
    if (ext.error) {
        check_finding f = damaged("ext_unreadable", "cannot read: " + std::string(std::strerror(ext.error)));
        f.extra["reason"] = std::strerror(ext.error);
        emit(f);
        return;
    }
    // The records' names, sorted, each with whether some record of it has
    // the flag; only needed when there are entries to look up.
    std::vector<std::pair<name_key, bool>> flagged;
    if (!ext.image.empty()) {
        flagged.reserve(records.size());
        for (std::size_t k = 0; k < records.size(); ++k)
            flagged.emplace_back(name_key(padded[k]), records[k].has_extended_description());
        std::sort(flagged.begin(), flagged.end());
        // Sorted, a name's flagged records come last: keep that one per name.
        std::vector<std::pair<name_key, bool>> one;
        for (std::size_t k = 0; k < flagged.size(); ++k)
            if (k + 1 == flagged.size() || flagged[k + 1].first != flagged[k].first) one.push_back(flagged[k]);
        flagged.swap(one);
    }
    std::unordered_set<std::string> with_entry;
    std::size_t tail = 0;
    for (const ext_entry &e : ext_walk(ext.image, &tail)) {
        if (e.damaged() || e.cut_short()) {
            check_finding f = damaged("ext_damaged", "entry at byte " + std::to_string(e.offset) + " of length " +
                                                         std::to_string(e.length) +
                                                         (e.damaged() ? " is damaged" : " is cut short"));
            f.extra["offset"] = e.offset;
            f.extra["length"] = e.length;
            emit(f);
            continue;
        }
        const std::string entry_name = padded_form(ext_entry_name(ext.image, e));
        const std::string plain = cp437_to_shown_utf8(pf_plain_name(entry_name));
        const name_key key(entry_name);
        auto it = std::lower_bound(flagged.begin(), flagged.end(), std::pair<name_key, bool>(key, false));
        if (it == flagged.end() || it->first != key) {
            check_finding f = damaged("ext_without_record", "entry for " + plain + " has no record", plain);
            f.extra["offset"] = e.offset;
            emit(f);
        } else if (!it->second) {
            check_finding f = damaged("ext_without_flag", "entry for " + plain + ", whose record lacks the flag", plain);
            f.extra["offset"] = e.offset;
            emit(f);
        }
        const std::string_view text(reinterpret_cast<const char *>(ext.image.data()) + e.offset + ext_header_size,
                                    e.available);
        if (holds_colour_codes(text)) colour_codes(index, plain, "extended");
        with_entry.insert(entry_name);
    }
    if (tail > 0) {
        check_finding f = damaged("ext_damaged", std::to_string(tail) + " bytes at the end are no entry");
        f.extra["offset"] = ext.image.size() - tail;
        f.extra["length"] = tail;
        emit(f);
    }
    std::unordered_set<std::string> told;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const file_record &r = records[k];
        if (!r.has_extended_description()) continue;
        if (with_entry.count(padded[k]) || !told.insert(padded[k]).second) continue;
        const std::string plain = cp437_to_shown_utf8(pf_plain_name(r.filename()));
        emit(damaged("flag_without_ext", "no entry for " + plain + ", whose record has the flag", plain));
    }
}

void checker::finish_dir(download_dir &dir, bool content) {
    if (!dir.index || !dir.index->listed()) return;
    const pf_dir_listing &listing = dir.index->listing();
    totals.files += listing.files().size();
    std::optional<std::string> host;
    if (content) host = pf_resolve_path(bbs_.table[static_cast<std::size_t>(dir.first_area)].path());
    if (host) content_dirs_.emplace_back(dir.first_area, *host);
    for (std::size_t i = 0; i < listing.files().size(); ++i) {
        const pf_dir_entry &f = listing.files()[i];
        if (!dir.claimed[i] && !never_recorded(f.name)) {
            std::string file = cp437_to_shown_utf8(f.name);
            check_finding found = base("not_recorded", dir.first_area, "not recorded: " + label(dir.first_area) + ": " + file, file);
            found.extra = {{"size", f.size}};
            emit(found);
        }
        if (host) {
            files_.push_back({f.size, static_cast<std::uint32_t>(content_dirs_.size() - 1),
                              static_cast<std::uint32_t>(names_text_.size())});
            names_text_ += f.name;
            names_text_ += '\0';
        }
    }
    dir.index.reset();
}

void checker::duplicates() {
    std::sort(names_.begin(), names_.end());
    for (std::size_t i = 0; i < names_.size();) {
        std::size_t end = i + 1;
        while (end < names_.size() && names_[end].same_name(names_[i])) ++end;
        if (end - i >= 2) {
            std::string padded(names_[i].name.begin(), names_[i].name.end());
            padded.resize(padded.find('\0') == std::string::npos ? 12 : padded.find('\0'));
            const std::string plain = cp437_to_shown_utf8(pf_plain_name(padded));
            std::vector<int> in;
            std::string list;
            for (std::size_t k = i; k < end; ++k) {
                const int area = turn_area_[names_[k].turn];
                in.push_back(area);
                list += (list.empty() ? "" : ", ") + std::to_string(area);
            }
            check_finding f = base("duplicate_name", -1, "recorded more than once: " + plain + ": areas " + list, plain);
            f.extra = {{"areas", in}};
            emit(f);
        }
        i = end;
    }
}

void checker::contents() {
    // Only a file whose size another file shares can have another's bytes:
    // those alone get a path.
    std::unordered_map<std::uint64_t, std::uint32_t> of_size;
    for (const listed_file &f : files_) ++of_size[f.size];
    std::vector<content_file> shared;
    std::vector<std::size_t> listed;  // index in files_ of each of shared
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const listed_file &f = files_[i];
        if (f.size == 0 || of_size[f.size] < 2) continue;
        shared.push_back({f.size, content_dirs_[f.dir].second + "/" + std::string(file_name(f))});
        listed.push_back(i);
    }
    auto groups = same_content_groups(shared, [](const std::string &path, int err) {
        print_error(file_error(path, "cannot read", err));
    });
    for (const auto &g : groups) {
        std::string message = "same content:";
        for (std::size_t k : g) {
            const listed_file &f = files_[listed[k]];
            const int area = content_dirs_[f.dir].first;
            message += (k == g.front() ? " " : ", ") + label(area) + " " + cp437_to_shown_utf8(file_name(f));
        }
        message += " (" + std::to_string(shared[g.front()].size) + " bytes)";
        check_finding f = base("same_content", -1, message);
        f.extra = {{"size", shared[g.front()].size}};
        // The list of files as JSON only when it is printed as JSON.
        f.more = [&](json &o) {
            json members = json::array();
            for (std::size_t k : g) {
                const listed_file &m = files_[listed[k]];
                members.push_back({{"area", content_dirs_[m.dir].first + 1}, {"file", json_text(std::string(file_name(m)))}});
            }
            o["files"] = std::move(members);
        };
        emit(f);
    }
}

}  // namespace

json check_finding::object() const {
    json o = {{"problem", problem}, {"message", message}};
    if (area >= 0) {
        o["area"] = area + 1;
        o["area_name"] = *area_name;
    }
    if (!file.empty()) o["file"] = file;
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    if (more) more(o);
    return o;
}

check_totals run_checks(const bbs_session &bbs, const std::vector<int> &areas, bool content,
                        const std::function<void(const check_finding &)> &report) {
    checker c(bbs, report);
    {
        std::size_t records = 0;
        for (int i : areas)
            if (const std::optional<std::string> host =
                    pf_resolve_path(area_dir_path(bbs.config, bbs.table[static_cast<std::size_t>(i)])))
                records += pf_host_stat(*host, true).size / dir_record_size;
        c.expect_records(records);
    }
    std::map<std::string, download_dir> dirs;  // by host directory
    std::vector<std::string> key_of(bbs.table.size());
    for (int i : areas) {
        key_of[static_cast<std::size_t>(i)] = host_dir_key(bbs.table[static_cast<std::size_t>(i)].path());
        download_dir &d = dirs[key_of[static_cast<std::size_t>(i)]];
        if (d.first_area < 0) d.first_area = i;
        ++d.areas_left;
    }
    // The areas are made ready (their download directories listed, one
    // lookup per file for its size, and their records matched) four areas
    // ahead, each on a thread of its own, so that this overlaps with the
    // checking of the areas before them.
    constexpr std::size_t listed_ahead = 4;
    std::map<std::size_t, std::future<prepared_area>> ahead;  // by position in areas
    std::set<std::string> pending;  // directories being listed
    std::size_t next_to_list = 0;
    auto list_ahead = [&](std::size_t upto) {
        for (; next_to_list < areas.size() && next_to_list <= upto; ++next_to_list) {
            const int i = areas[next_to_list];
            const std::string &key = key_of[static_cast<std::size_t>(i)];
            if (dirs[key].index || !pending.insert(key).second) continue;
            const directory_record area = bbs.table[static_cast<std::size_t>(i)];
            ahead[next_to_list] = std::async(std::launch::async, [&config = bbs.config, area] {
                return prepare_area(config, area);
            });
        }
    };
    for (std::size_t pos = 0; pos < areas.size(); ++pos) {
        list_ahead(pos + listed_ahead);
        const int i = areas[pos];
        download_dir &d = dirs[key_of[static_cast<std::size_t>(i)]];
        std::optional<prepared_area> ready;
        if (auto it = ahead.find(pos); it != ahead.end()) {
            ready = it->second.get();
            d.index = std::move(ready->index);
            ahead.erase(it);
        }
        {
            // The area's .dir and .EXT files checked under its shared lock,
            // as of one moment (a lock not had in time does not stop the check).
            const directory_record &a = bbs.table[static_cast<std::size_t>(i)];
            pf_bbs_lock lock;
            lock.acquire({area_dir_path(bbs.config, a), area_ext_path(bbs.config, a)}, pf_lock_kind::shared);
            c.check_area(i, d, ready ? &*ready : nullptr);
        }
        if (--d.areas_left == 0) c.finish_dir(d, content);
    }
    c.duplicates();
    if (content) c.contents();
    return c.totals;
}
