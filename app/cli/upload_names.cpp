#include "app/cli/upload_names.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/names.h"
#include "app/cli/area_contents.h"
#include "platform/work_threads.h"

upload_names::area_names &upload_names::names_of(int index) {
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

std::unordered_map<std::string, std::vector<int>> upload_names::owners_of(const std::unordered_set<std::string> &names,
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
