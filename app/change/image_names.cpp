/*
 * Keeps a counter for each padded name, so that a name held by several records stays taken until
 * the last of them is removed.
 */
#include "app/change/image_names.h"

#include "app/bbsdata/names.h"

image_names::image_names(const dir_image &image) {
    const std::uint32_t n = image.count();
    count_.reserve(n);
    for (std::uint32_t k = 1; k <= n && image.has_record(k); ++k) ++count_[padded_form(image.record(k).filename())];
}

bool image_names::taken(std::string_view padded) const {
    return count_.count(std::string(padded.substr(0, padded.find('\0')))) != 0;
}

bool image_names::taken(const file_record &record) const { return taken(padded_form(record.filename())); }

void image_names::add(const file_record &record) { ++count_[padded_form(record.filename())]; }

void image_names::remove(const file_record &record) {
    auto it = count_.find(padded_form(record.filename()));
    // An entry must go at zero, since taken() only asks whether the key exists.
    if (it != count_.end() && --it->second == 0) count_.erase(it);
}
