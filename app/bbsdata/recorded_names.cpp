/*
 * Fills a hash set in one pass over a .dir file, then answers lookups by padded name.
 */
#include "app/bbsdata/recorded_names.h"

#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/names.h"

bool recorded_names::has(std::string_view name) const { return padded.count(padded_form(name)) != 0; }

void recorded_names::add(std::string_view name) {
    padded.insert(padded_form(name));
    ++records;
}

recorded_names read_recorded_names(std::string_view dir_bbs_path, std::size_t name_chars) {
    recorded_names names;
    dir_reader reader(dir_bbs_path);
    // The open flag tells this empty result from an area without records.
    if (!reader.is_open()) return names;
    names.open = true;
    names.count = reader.count();
    names.padded.reserve(reader.count());
    file_record r;
    while (reader.next(r)) {
        // Cut before padding, so names alike in their first name_chars characters share one entry.
        names.padded.insert(padded_form(r.filename().substr(0, name_chars)));
        ++names.records;
    }
    return names;
}
