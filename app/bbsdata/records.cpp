/*
 * Copies one archiver's 100 bytes out of or into the configuration image.
 */
#include "app/bbsdata/records.h"

#include <algorithm>

// The caller must keep i within 0 to 3; archiver 1 starts at 4811 + 100 = 4911.
archiver_entry config_record::archiver(int i) const {
    archiver_entry a;
    auto from = bytes.begin() + archiver_offset + static_cast<std::size_t>(i) * archiver_entry::image_size;
    std::copy(from, from + archiver_entry::image_size, a.bytes.begin());
    return a;
}

void config_record::set_archiver(int i, const archiver_entry &a) {
    std::copy(a.bytes.begin(), a.bytes.end(),
              bytes.begin() + archiver_offset + static_cast<std::size_t>(i) * archiver_entry::image_size);
}
