// The sort done directly on the open .dir file, record by record: every
// comparison seeks and reads a record, every exchange seeks and writes two.
// It is the reference that the in-memory sort must match byte for byte, and
// the slow case the benchmark compares against.
#pragma once

#include "app/bbsdata/records.h"
#include "app/bbsdata/sort_records.h"
#include "platform/file.h"

#include <cstdint>

namespace on_file {

inline void read_record(pf_file &f, int n, file_record &into) {
    pf_seek(f, static_cast<std::uint64_t>(n) * dir_record_size);
    pf_read(f, into.bytes.data(), dir_record_size);
}

inline void write_record(pf_file &f, int n, const file_record &from) {
    pf_seek(f, static_cast<std::uint64_t>(n) * dir_record_size);
    pf_write(f, from.bytes.data(), dir_record_size);
}

// Records lo..hi in order. Record numbers are 16-bit values; the sums and
// steps are done in int so that a step past record 32767 does not wrap.
inline void sort_records(pf_file &f, int lo, int hi, std::int16_t order) {
    file_record pivot, a, b;
    read_record(f, (lo + hi) / 2, pivot);
    int i = lo, j = hi;
    do {
        read_record(f, i, a);
        while (compare_records(a, pivot, order) < 0) read_record(f, ++i, a);
        read_record(f, j, b);
        while (compare_records(b, pivot, order) > 0) read_record(f, --j, b);
        if (i <= j) {
            if (i != j) {
                write_record(f, i, b);
                write_record(f, j, a);
            }
            ++i;
            --j;
        }
    } while (i < j);
    if (lo < j) sort_records(f, lo, j, order);
    if (i < hi) sort_records(f, i, hi, order);
}

// What a caller does: open the file for reading and writing, read the
// header, and sort records 1..count when the count is at least 2.
inline bool sort_file(const std::string &bbs_path, std::int16_t order) {
    pf_file f = pf_open(bbs_path, pf_mode::read_write);
    if (!f) return false;
    dir_header header;
    if (pf_read(f, header.bytes.data(), dir_record_size) != static_cast<long>(dir_record_size)) return true;
    int last = static_cast<std::int16_t>(header.record_count());
    if (header.file_count() >= 2 && last >= 2) sort_records(f, 1, last, order);
    return true;
}

}  // namespace on_file
