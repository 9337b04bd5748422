/*
 * Keeps the padded names that the run's areas record and finds which other areas record a given
 * name. names_of fills an area's slot once, release turns its set into sorted hashes after the
 * turn, and owners_of asks whichever of the two the slot holds; for an area not selected it reads
 * the .dir itself. Only that first read is guarded by the once_flag, so release must not overlap
 * other use of the same slot.
 */
#include "app/cli/upload_names.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/names.h"
#include "app/cli/area_contents.h"
#include "platform/work_threads.h"

#include <xxhash.h>

#include <algorithm>

namespace {

// The names of `names` that the area's .dir records, each once.
std::vector<std::string> recorded_among(const std::string &dir_path, const std::unordered_set<std::string> &names,
                                        const padded_name_filter &filter) {
    std::vector<std::string> found;
    dir_reader reader(dir_path);
    file_record r;
    while (reader.next(r))
        if (filter.may_match(r.filename()))
            if (auto it = names.find(padded_form(r.filename())); it != names.end()) found.push_back(*it);
    return found;
}

}  // namespace

std::uint64_t upload_name_hash(const std::string &padded) { return XXH3_64bits(padded.data(), padded.size()); }

upload_names::area_names &upload_names::names_of(int index) {
    area_names &slot = areas_[static_cast<std::size_t>(index)];
    std::call_once(slot.read, [&] {
        // Read record by record: the names are kept, the records are not.
        const area_records recs =
            each_area_record(area_dir_path(bbs_.config, bbs_.table[static_cast<std::size_t>(index)]),
                             [&](const file_record &r) { slot.names.insert(padded_form(r.filename())); });
        slot.opened = recs.opened;
        slot.error = recs.error;
        slot.header_count = recs.header_count;
    });
    return slot;
}

void upload_names::release(int index, const std::unordered_set<std::string> &recorded_since) {
    area_names &slot = names_of(index);
    if (slot.released) return;
    slot.hashes.reserve(slot.names.size());
    // Names the run recorded itself stay in added as full strings, which answer exactly, so they
    // need no hash.
    for (const std::string &name : slot.names)
        if (!recorded_since.count(name)) slot.hashes.push_back(upload_name_hash(name));
    std::sort(slot.hashes.begin(), slot.hashes.end());
    slot.added = recorded_since;
    // Swapping with an empty set gives the memory back, where clear() may keep the bucket array.
    std::unordered_set<std::string>().swap(slot.names);
    slot.released = true;
}

std::unordered_map<std::string, std::vector<int>> upload_names::owners_of(const std::unordered_set<std::string> &names,
                                                                          int index) {
    std::unordered_map<std::string, std::vector<int>> owners;
    if (names.empty()) return owners;
    padded_name_filter filter;
    for (const std::string &name : names) filter.add(name);
    // Each area on its own (up to eight at a time), then gathered in order.
    std::vector<std::vector<std::string>> found(bbs_.table.size());
    // Each call writes only found[i], so the threads need no lock for their results.
    for_each_on_threads(bbs_.table.size(), [&](std::size_t i) {
        if (static_cast<int>(i) == index) return;
        const std::string dir_path = area_dir_path(bbs_.config, bbs_.table[i]);
        if (!selected_[i]) {
            found[i] = recorded_among(dir_path, names, filter);
            return;
        }
        // This may be the area's first read, when neither its scan nor its turn has asked for the
        // names yet.
        const area_names &kept = names_of(static_cast<int>(i));
        if (!kept.released) {
            for (const std::string &name : names)
                if (kept.names.count(name)) found[i].push_back(name);
            return;
        }
        // The index tells which names the .dir may record; the .dir, read
        // for those alone, tells which it does.
        std::unordered_set<std::string> maybe;
        // A name in added is certain. A hash that matches may belong to a different name, so it
        // only makes the name a candidate, while a hash that is missing rules the name out.
        for (const std::string &name : names) {
            if (kept.added.count(name))
                found[i].push_back(name);
            else if (std::binary_search(kept.hashes.begin(), kept.hashes.end(), upload_name_hash(name)))
                maybe.insert(name);
        }
        if (maybe.empty()) return;
        padded_name_filter few;
        for (const std::string &name : maybe) few.add(name);
        for (std::string &name : recorded_among(dir_path, maybe, few)) found[i].push_back(std::move(name));
    }, 1);  // an area is work enough for a thread
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const std::string &name : found[i]) {
            std::vector<int> &areas = owners[name];
            // A .dir that records a name twice puts it in found[i] twice. Areas are gathered in
            // ascending order, so a look at the last one is enough to list each area once.
            if (areas.empty() || areas.back() != static_cast<int>(i)) areas.push_back(static_cast<int>(i));
        }
    return owners;
}
