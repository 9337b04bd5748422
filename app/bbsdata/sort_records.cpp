#include "app/bbsdata/sort_records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t name_slot = file_record::fields::filename.width;

// A record's key reduced to numbers that compare with the same sign as
// compare_records: the name's bytes up to its NUL (zeros after it) as
// big-endian numbers, or the complement of the count or time, so that larger
// values come first. The record's number before the sort rides in bits that
// the comparison leaves out.
struct name_key {
    std::uint64_t high;  // name bytes 0..7
    std::uint64_t low;   // name bytes 8..12 in the top 40 bits, the record number below
    static name_key of(const unsigned char *rec, std::uint32_t number) {
        unsigned char name[16] = {};
        const unsigned char *slot = rec + file_record::fields::filename.offset;
        for (std::size_t i = 0; i < name_slot && slot[i] != 0; ++i) name[i] = slot[i];
        name_key k{0, 0};
        for (int i = 0; i < 8; ++i) k.high = (k.high << 8) | name[i];
        for (int i = 8; i < 13; ++i) k.low = (k.low << 8) | name[i];
        k.low = (k.low << 24) | number;
        return k;
    }
    static bool less(const name_key &a, const name_key &b) {
        return a.high < b.high || (a.high == b.high && (a.low >> 24) < (b.low >> 24));
    }
    std::uint32_t record() const { return static_cast<std::uint32_t>(low & 0xFFFFFF); }
};

struct number_key {
    std::uint64_t bits;  // the value in the top 32 bits, the record number below
    static number_key of(std::uint32_t value, std::uint32_t number) {
        return number_key{(std::uint64_t{value} << 32) | number};
    }
    static bool less(const number_key &a, const number_key &b) { return (a.bits >> 32) < (b.bits >> 32); }
    std::uint32_t record() const { return static_cast<std::uint32_t>(bits); }
};

// The quicksort over keys indexed by record number. The recursion is kept on
// an explicit stack of the ranges still to do, taken in the same order as
// the recursive form takes them (the lower part wholly, then the upper), so
// the exchanges are exactly the same; the two parts can share one record.
// Record numbers stay within 1..32767; the arithmetic on them is done in
// int so that i stepping past record 32767 does not wrap.
template <class Key> void quicksort(std::vector<Key> &k, int first, int last) {
    struct range {
        int lo, hi;
    };
    std::vector<range> pending;
    pending.push_back({first, last});
    Key *const v = k.data();
    while (!pending.empty()) {
        range r = pending.back();
        pending.pop_back();
        for (;;) {
            const Key pivot = v[(r.lo + r.hi) / 2];
            int i = r.lo, j = r.hi;
            do {
                while (Key::less(v[i], pivot)) ++i;
                while (Key::less(pivot, v[j])) --j;
                if (i <= j) {
                    if (i != j) std::swap(v[i], v[j]);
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

template <class Key, class Make>
void order_with(std::vector<std::uint32_t> &from, const unsigned char *image, int first, int last, Make make) {
    std::vector<Key> keys(static_cast<std::size_t>(last) + 1);
    for (int n = first; n <= last; ++n)
        keys[static_cast<std::size_t>(n)] = make(image + static_cast<std::size_t>(n) * dir_record_size,
                                                 static_cast<std::uint32_t>(n));
    quicksort(keys, first, last);
    for (int n = first; n <= last; ++n) from[static_cast<std::size_t>(n)] = keys[static_cast<std::size_t>(n)].record();
}

// For each place n of first..last, the number of the record that the sort
// puts there.
std::vector<std::uint32_t> sorted_places(const unsigned char *image, int first, int last, std::int16_t order) {
    std::vector<std::uint32_t> from(static_cast<std::size_t>(last) + 1);
    switch (order) {
    case sort_by_name:
        order_with<name_key>(from, image, first, last, name_key::of);
        break;
    case sort_by_downloads:
        order_with<number_key>(from, image, first, last, [](const unsigned char *rec, std::uint32_t n) {
            return number_key::of(0xFFFFu - get_u16(rec, file_record::fields::times_downloaded), n);
        });
        break;
    case sort_by_upload_time:
        order_with<number_key>(from, image, first, last, [](const unsigned char *rec, std::uint32_t n) {
            return number_key::of(0xFFFFFFFFu - get_u32(rec, file_record::fields::upload_time), n);
        });
        break;
    default:  // every key equal
        order_with<number_key>(from, image, first, last,
                               [](const unsigned char *, std::uint32_t n) { return number_key::of(0, n); });
        break;
    }
    return from;
}

// Writes records first..last of `image` into `out` in their sorted places.
void place_records(unsigned char *out, const unsigned char *image, const std::vector<std::uint32_t> &from, int first,
                   int last) {
    constexpr int ahead = 8;  // records fetched ahead of the copy: the reads jump about
    for (int n = first; n <= last; ++n) {
        if (n + ahead <= last) {
            const unsigned char *next = image + std::size_t{from[static_cast<std::size_t>(n + ahead)]} * dir_record_size;
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
        }
        std::memcpy(out + static_cast<std::size_t>(n) * dir_record_size,
                    image + std::size_t{from[static_cast<std::size_t>(n)]} * dir_record_size, dir_record_size);
    }
}

}  // namespace

int compare_records(const file_record &a, const file_record &b, std::int16_t order) {
    switch (order) {
    case sort_by_name:
        for (std::size_t i = file_record::fields::filename.offset; i < file_record::fields::filename.end(); ++i) {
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
    if (image.size() < (static_cast<std::size_t>(last) + 1) * dir_record_size) return;
    const auto from = sorted_places(image.data(), first, last, order);
    const std::vector<unsigned char> old(image.begin(), image.end());
    place_records(image.data(), old.data(), from, first, last);
}

bool sort_dir_image(std::vector<unsigned char> &image, std::int16_t order) {
    const std::size_t size = image.size();
    if (size < dir_record_size) return false;
    dir_header header;
    std::memcpy(header.bytes.data(), image.data(), dir_record_size);
    if (header.file_count() < 2) return false;

    // Record numbers are signed 16-bit: a count above 32767 reaches none.
    int last = static_cast<std::int16_t>(header.record_count());
    last = std::min(last, static_cast<int>(std::min<std::size_t>(size / dir_record_size - 1, 32767)));
    if (last < 2) return false;

    const auto from = sorted_places(image.data(), 1, last, order);
    bool moved = false;
    for (int n = 1; n <= last && !moved; ++n) {
        std::uint32_t m = from[static_cast<std::size_t>(n)];
        moved = m != static_cast<std::uint32_t>(n) &&
                std::memcmp(image.data() + m * dir_record_size, image.data() + n * dir_record_size, dir_record_size) != 0;
    }
    if (!moved) return false;

    std::vector<unsigned char> sorted(size);
    const std::size_t end = (static_cast<std::size_t>(last) + 1) * dir_record_size;
    std::memcpy(sorted.data(), image.data(), dir_record_size);
    place_records(sorted.data(), image.data(), from, 1, last);
    std::memcpy(sorted.data() + end, image.data() + end, size - end);
    image = std::move(sorted);
    return true;
}
