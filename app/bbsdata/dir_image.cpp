/*
 * Derives new .dir images from one held in memory; the functions that return an image work on a
 * copy and leave their input alone. Slot n starts at n * 144, with the header in slot 0. The
 * header's count says which records matter and the vector's length says which bytes are there, and
 * the two may disagree, so both bound the copying. Removals finish in put_count(), which brings
 * the header into line with the records that were kept.
 */
#include "app/bbsdata/dir_image.h"

#include "app/bbsdata/names.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t rs = dir_record_size;

// Copies up to rs bytes at offset into out, leaving the rest as it was.
void copy_out(const std::vector<unsigned char> &bytes, std::size_t offset, unsigned char *out) {
    if (offset >= bytes.size()) return;
    std::memcpy(out, bytes.data() + offset, std::min(rs, bytes.size() - offset));
}

// Takes the header out, changes the count and puts it back, so the other header bytes survive. An
// image shorter than a header is first grown to one, as the copy needs 144 bytes.
void put_count(std::vector<unsigned char> &out, std::uint32_t count) {
    if (out.size() < rs) out.resize(rs, 0);
    dir_header h;
    std::memcpy(h.bytes.data(), out.data(), rs);
    h.set_file_count(count);
    std::memcpy(out.data(), h.bytes.data(), rs);
}
}  // namespace

dir_header dir_image::header() const {
    dir_header h;
    copy_out(bytes, 0, h.bytes.data());
    return h;
}

// The sum is done in 64 bits so that the largest n does not wrap to 0. For n = 0 this asks whether
// the header is whole.
bool dir_image::has_record(std::uint32_t n) const { return (static_cast<std::uint64_t>(n) + 1) * rs <= bytes.size(); }

std::uint32_t dir_image::whole_records() const {
    // Without the size test an image shorter than a header would give 0 - 1 and wrap to a huge
    // number.
    return bytes.size() < rs ? 0 : static_cast<std::uint32_t>(bytes.size() / rs - 1);
}

file_record dir_image::record(std::uint32_t n) const {
    file_record r;
    copy_out(bytes, static_cast<std::size_t>(n) * rs, r.bytes.data());
    return r;
}

void drop_behind_count(std::vector<unsigned char> &bytes) {
    if (bytes.size() < rs) return;
    dir_header h;
    std::memcpy(h.bytes.data(), bytes.data(), rs);
    const std::size_t counted = (static_cast<std::size_t>(h.record_count()) + 1) * rs;
    if (bytes.size() > counted) bytes.resize(counted);
}

std::vector<unsigned char> image_with_front_record(const dir_image &image, const file_record &record) {
    return image_with_front_records(image, std::span<const file_record>(&record, 1));
}

std::vector<unsigned char> image_with_front_records(const dir_image &image, std::span<const file_record> records) {
    const std::vector<unsigned char> &old = image.bytes;
    const std::size_t n = image.count(), k = records.size();
    // With nothing to insert the bytes go back untouched, including those behind the count.
    if (k == 0) return old;
    // The old records 1..n as far as the image holds them; nothing behind.
    const std::size_t body_end = std::min(old.size(), (n + 1) * rs);
    dir_header header = image.header();
    header.set_file_count(static_cast<std::uint32_t>(n + k));
    for (const file_record &r : records) header.raise_upload_time(r.upload_time());
    std::vector<unsigned char> out;
    out.reserve(rs * (k + 1) + (body_end > rs ? body_end - rs : 0));
    out.insert(out.end(), header.bytes.begin(), header.bytes.end());
    // Goes backwards because each insertion would push the earlier ones back: A, B, C are stored
    // as C, B, A.
    for (std::size_t i = k; i-- > 0;) out.insert(out.end(), records[i].bytes.begin(), records[i].bytes.end());
    if (body_end > rs) out.insert(out.end(), old.begin() + rs, old.begin() + static_cast<long>(body_end));
    return out;
}

std::vector<unsigned char> image_without_records(const dir_image &image, std::span<const std::uint32_t> removed) {
    const std::uint32_t n = image.count();
    if (removed.empty()) return image.bytes;
    // Record n is the last counted one, so when it is whole all the others are too and the single
    // pass below can copy full slots.
    if (!image.has_record(n)) {
        // Records cut short by the end of the file: one removal after the
        // other, each number brought to where its record stands by then.
        dir_image now = image;
        std::vector<std::uint32_t> done;
        for (std::uint32_t d : removed) {
            std::uint32_t at = d;
            // Each earlier removal of a lower number has moved this record forward by one: for 2
            // then 5, the second removal takes out 4; for 5 then 2, it takes out 2.
            for (std::uint32_t e : done) at -= e < d ? 1 : 0;
            now.bytes = image_without_record(now, at);
            done.push_back(d);
        }
        return now.bytes;
    }
    std::vector<bool> gone(std::size_t{n} + 1, false);
    std::uint32_t taken = 0;
    for (std::uint32_t d : removed) {
        // Numbers out of range and repeats are skipped, so taken matches the slots really dropped
        // and the size computed from it fits. With n = 5 and 2 and 4 removed, out has 576 bytes
        // and records 1, 3 and 5 land at 144, 288 and 432.
        if (d < 1 || d > n || gone[d]) continue;
        gone[d] = true;
        ++taken;
    }
    if (taken == 0) return image.bytes;
    std::vector<unsigned char> out((std::size_t{n - taken} + 1) * rs);
    std::memcpy(out.data(), image.bytes.data(), rs);
    std::size_t at = rs;
    for (std::uint32_t k = 1; k <= n; ++k) {
        if (gone[k]) continue;
        std::memcpy(out.data() + at, image.bytes.data() + std::size_t{k} * rs, rs);
        at += rs;
    }
    put_count(out, n - taken);
    return out;
}

std::vector<unsigned char> image_without_record(const dir_image &image, std::uint32_t d) {
    std::vector<unsigned char> out = image.bytes;
    std::uint32_t n = image.count();
    if (d < 1 || d > n) return out;
    std::size_t from = (static_cast<std::size_t>(d) + 1) * rs;
    std::size_t end = std::min(out.size(), (static_cast<std::size_t>(n) + 1) * rs);
    // from is where record d + 1 starts. When d is the last record there is nothing to move, and
    // the test also keeps end - from from wrapping. The ranges overlap once more than one record
    // moves, hence memmove.
    if (end > from) std::memmove(out.data() + from - rs, out.data() + from, end - from);
    // One record shorter: a file cut short inside its records loses the
    // copy the move left at its end (or record d's own partial bytes).
    const std::size_t shorter = out.size() > from ? out.size() - rs : static_cast<std::size_t>(d) * rs;
    // n * rs is the header and n - 1 records, so bytes behind the old count go as well.
    out.resize(std::min(shorter, static_cast<std::size_t>(n) * rs));
    put_count(out, n - 1);
    return out;
}

std::vector<unsigned char> image_with_record(const dir_image &image, std::uint32_t n, const file_record &record) {
    std::vector<unsigned char> out = image.bytes;
    if (n < 1 || n > image.count()) return out;
    // The same bytes again change nothing, not even what lies behind.
    if (image.has_record(n) && image.record(n).bytes == record.bytes) return out;
    std::size_t at = static_cast<std::size_t>(n) * rs;
    if (out.size() < at + rs) out.resize(at + rs, 0);
    std::memcpy(out.data() + at, record.bytes.data(), rs);
    drop_behind_count(out);
    return out;
}

std::uint32_t find_record_by_name(const dir_image &image, std::string_view padded) {
    std::uint32_t n = image.count();
    // Cuts the wanted name at its first NUL, so a caller may pass a whole NUL-terminated slot.
    std::string want(padded.substr(0, padded.find('\0')));
    // Ends at the first record that is not whole; the result is then still count + 1, not the
    // number of the missing record.
    for (std::uint32_t k = 1; k <= n && image.has_record(k); ++k)
        if (padded_form(image.record(k).filename()) == want) return k;
    return n + 1;
}

std::vector<std::string> collect_tagged_names(const dir_image &image, std::span<const std::int16_t> tags) {
    std::vector<std::string> names;
    for (std::int16_t t : tags) {
        if (t == -1) break;
        // A tag for a cut record is passed over as well, so the result can be shorter than the tag
        // list and its positions need not match.
        if (t < 1 || t > image.count() || !image.has_record(static_cast<std::uint32_t>(t))) continue;
        names.push_back(padded_form(image.record(static_cast<std::uint32_t>(t)).filename()));
    }
    return names;
}
