#include "app/fileops/sort_records.h"

#include "platform/file.h"
#include "platform/safe_replace.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t name_slot = 13;

// A record's key reduced to two numbers that compare, as a pair, with the
// same sign as compare_records: the name's bytes up to its NUL (zeros after
// it) big-endian, or the complement of the count or time, so that larger
// values come first.
struct sort_key {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t record;  // where the record stood before the sort
};

sort_key key_of(const unsigned char *rec, std::int16_t order, std::uint32_t number) {
    sort_key k{0, 0, number};
    if (order == sort_by_name) {
        unsigned char name[16] = {};
        for (std::size_t i = 0; i < name_slot && rec[i] != 0; ++i) name[i] = rec[i];
        for (int i = 0; i < 8; ++i) k.high = (k.high << 8) | name[i];
        for (int i = 8; i < 16; ++i) k.low = (k.low << 8) | name[i];
    } else if (order == sort_by_downloads) {
        k.high = 0xFFFFu - get_u16(rec + 128);
    } else if (order == sort_by_upload_time) {
        k.high = 0xFFFFFFFFu - get_u32(rec + 136);
    }
    return k;
}

inline int compare_keys(const sort_key &a, const sort_key &b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    return 0;
}

// The quicksort over keys indexed by record number. The recursion is kept on
// an explicit stack of the ranges still to do, taken in the same order as
// the recursive form takes them (the lower part wholly, then the upper), so
// the exchanges are exactly the same; the two parts can share one record.
// Record numbers stay within 1..32767; the arithmetic on them is done in
// int so that i stepping past record 32767 does not wrap.
void quicksort(std::vector<sort_key> &k, int first, int last) {
    struct range {
        int lo, hi;
    };
    std::vector<range> pending;
    pending.push_back({first, last});
    while (!pending.empty()) {
        range r = pending.back();
        pending.pop_back();
        for (;;) {
            const sort_key pivot = k[static_cast<std::size_t>((r.lo + r.hi) / 2)];
            int i = r.lo, j = r.hi;
            do {
                while (compare_keys(k[static_cast<std::size_t>(i)], pivot) < 0) ++i;
                while (compare_keys(k[static_cast<std::size_t>(j)], pivot) > 0) --j;
                if (i <= j) {
                    if (i != j) std::swap(k[static_cast<std::size_t>(i)], k[static_cast<std::size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i < j);
            // The upper part waits until the lower one is done.
            if (i < r.hi) pending.push_back({i, r.hi});
            if (r.lo < j) {
                r.hi = j;
                continue;
            }
            break;
        }
    }
}

}  // namespace

int compare_records(const file_record &a, const file_record &b, std::int16_t order) {
    switch (order) {
    case sort_by_name:
        for (std::size_t i = 0; i < name_slot; ++i) {
            int ca = a.bytes[i], cb = b.bytes[i];
            if (ca != cb) return ca - cb;
            if (ca == 0) return 0;
        }
        return 0;
    case sort_by_downloads:
        if (a.times_downloaded() == b.times_downloaded()) return 0;
        return a.times_downloaded() < b.times_downloaded() ? 1 : -1;
    case sort_by_upload_time:
        if (a.upload_time() == b.upload_time()) return 0;
        return a.upload_time() < b.upload_time() ? 1 : -1;
    default:
        return 0;
    }
}

void sort_records(std::span<unsigned char> image, std::int16_t first, std::int16_t last, std::int16_t order) {
    if (first < 0 || last <= first) return;
    const std::size_t end = (static_cast<std::size_t>(last) + 1) * dir_record_size;
    if (image.size() < end) return;

    std::vector<sort_key> keys(static_cast<std::size_t>(last) + 1);
    for (int n = first; n <= last; ++n)
        keys[static_cast<std::size_t>(n)] =
            key_of(image.data() + static_cast<std::size_t>(n) * dir_record_size, order, static_cast<std::uint32_t>(n));
    quicksort(keys, first, last);

    const std::size_t begin = static_cast<std::size_t>(first) * dir_record_size;
    std::vector<unsigned char> old(image.begin() + static_cast<std::ptrdiff_t>(begin),
                                   image.begin() + static_cast<std::ptrdiff_t>(end));
    for (int n = first; n <= last; ++n) {
        const std::size_t from = (keys[static_cast<std::size_t>(n)].record - static_cast<std::size_t>(first)) * dir_record_size;
        std::memcpy(image.data() + static_cast<std::size_t>(n) * dir_record_size, old.data() + from, dir_record_size);
    }
}

sort_outcome sort_dir_file(std::string_view bbs_path, std::int16_t order) {
    std::vector<unsigned char> image;
    {
        pf_file f = pf_open(bbs_path, pf_mode::read_write);
        if (!f) return sort_outcome::not_opened;
        std::int64_t length = pf_length(f);
        if (length < 0) return sort_outcome::not_opened;
        image.resize(static_cast<std::size_t>(length));
        long got = pf_read(f, image.data(), image.size());
        if (got < 0) return sort_outcome::not_opened;
        image.resize(static_cast<std::size_t>(got));
    }
    if (image.size() < dir_record_size) return sort_outcome::unchanged;
    dir_header header;
    std::memcpy(header.bytes.data(), image.data(), dir_record_size);
    if (header.file_count() < 2) return sort_outcome::unchanged;

    // Record numbers are signed 16-bit: a count above 32767 reaches none.
    int last = static_cast<std::int16_t>(header.record_count());
    int whole = static_cast<int>(std::min<std::size_t>(image.size() / dir_record_size - 1, 32767));
    last = std::min(last, whole);
    if (last < 2) return sort_outcome::unchanged;

    std::vector<unsigned char> sorted = image;
    sort_records(sorted, 1, static_cast<std::int16_t>(last), order);
    if (sorted == image) return sort_outcome::unchanged;
    return pf_replace_file(bbs_path, sorted.data(), sorted.size()) ? sort_outcome::rewritten
                                                                   : sort_outcome::write_failed;
}
