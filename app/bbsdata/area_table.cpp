/*
 * Builds the new file image in memory from the area table and the old bytes; writing it is left to
 * the caller. The records come from the table, so only the tail is taken from old.
 */
#include "app/bbsdata/area_table.h"

namespace {
constexpr std::size_t rs = directory_record::image_size;

void append(std::vector<unsigned char> &out, const directory_record &r) {
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
}

// An old file that ends at or before from adds nothing, which also keeps the iterator in range.
void append_from(std::vector<unsigned char> &out, const std::vector<unsigned char> &old, std::size_t from) {
    if (old.size() > from) out.insert(out.end(), old.begin() + static_cast<long>(from), old.end());
}
}  // namespace

directory_record new_area_record(std::string_view default_path) {
    directory_record r;
    r.set_name("** NEW DIR **");
    r.set_filename("NONAME");
    r.set_path(default_path);
    r.set_dsl(10);
    r.set_max_files(50);
    return r;
}

std::vector<unsigned char> dirs_with_area(const std::vector<unsigned char> &old, const directory_record *areas,
                                          int n, int p, const directory_record &record) {
    std::vector<unsigned char> out;
    out.reserve(std::max(old.size(), (static_cast<std::size_t>(n) + 1) * rs));
    for (int i = 0; i < p; ++i) append(out, areas[i]);
    append(out, record);
    for (int i = p; i < n; ++i) append(out, areas[i]);
    // out.size() is the tail's offset: for n = 3 it is 4 * 141 = 564, so old bytes 423 to 563 give
    // way to the fourth record.
    append_from(out, old, out.size());
    return out;
}

std::vector<unsigned char> dirs_without_area(const std::vector<unsigned char> &old, const directory_record *areas,
                                             int n, int d) {
    std::vector<unsigned char> out;
    out.reserve(old.size());
    for (int i = 0; i < n; ++i)
        if (i != d) append(out, areas[i]);
    // The offset counts the deleted record too: for n = 3 the tail is read from 423 and lands at
    // 282.
    append_from(out, old, static_cast<std::size_t>(n) * rs);
    return out;
}
