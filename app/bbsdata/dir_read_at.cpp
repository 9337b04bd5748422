/*
 * Reads parts of an open .dir file by position. Each function seeks first, so none depends on
 * where an earlier call left the shared file handle, but each moves it. The readers of single
 * slots demand a full 144 bytes, while the reader of a run keeps the whole records it got. The
 * whole-image reader trusts the reported length only for its first read and then checks for more.
 */
#include "app/bbsdata/dir_read_at.h"

#include <algorithm>

namespace {
constexpr std::uint32_t records_per_read = 256;
}  // namespace

bool read_dir_header(pf_file &dir_file, dir_header &header) {
    return pf_seek(dir_file, 0) &&
           pf_read(dir_file, header.bytes.data(), header.bytes.size()) == static_cast<long>(header.bytes.size());
}

bool read_dir_record(pf_file &dir_file, std::int64_t n, file_record &record) {
    // The test of n comes before the cast, as a negative number would become a huge offset, and n
    // = 0 would read the header as a record.
    return n >= 1 && pf_seek(dir_file, static_cast<std::uint64_t>(n) * dir_record_size) &&
           pf_read(dir_file, record.bytes.data(), record.bytes.size()) == static_cast<long>(record.bytes.size());
}

std::vector<file_record> read_dir_records(pf_file &dir_file, std::uint32_t first, std::uint32_t most) {
    std::vector<file_record> records;
    if (first < 1 || most == 0 || !pf_seek(dir_file, std::uint64_t{first} * dir_record_size)) return records;
    std::vector<unsigned char> block;
    while (records.size() < most) {
        const std::size_t want = std::min<std::size_t>(records_per_read, most - records.size());
        block.resize(want * dir_record_size);
        const long got = pf_read(dir_file, block.data(), block.size());
        if (got <= 0) break;
        // Bytes of a record cut short by the end of the file are dropped by the division.
        const std::size_t whole = static_cast<std::size_t>(got) / dir_record_size;
        for (std::size_t k = 0; k < whole; ++k) {
            file_record &r = records.emplace_back();
            std::copy_n(block.begin() + static_cast<long>(k * dir_record_size), dir_record_size, r.bytes.begin());
        }
        // Fewer whole records than asked for are taken as the end of the file, so no further read
        // is tried.
        if (whole < want) break;
    }
    return records;
}

dir_image_read read_dir_image(pf_file &dir_file, std::vector<unsigned char> &bytes) {
    bytes.clear();
    if (!pf_seek(dir_file, 0)) return dir_image_read::failed;
    // One read of the length the file has, up to the bound; the vector is
    // sized exactly, never grown by doubling past the bound.
    const std::int64_t length = pf_length(dir_file);
    // A length of 0 or one that cannot be told gives want = 0, and the loop below then does all
    // the reading.
    const std::size_t want = length > 0 ? std::min(static_cast<std::size_t>(length), dir_image_limit) : 0;
    bytes.resize(want);
    const long got = want ? pf_read(dir_file, bytes.data(), want) : 0;
    if (got < 0) {
        bytes.clear();
        return dir_image_read::failed;
    }
    bytes.resize(static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < want) return dir_image_read::whole;
    // Whatever follows (a file that grew since its length was taken, or one
    // longer than the bound) is read on as far as the bound reaches.
    unsigned char block[4096];
    // This also tells a file of exactly the bound from a longer one. At the bound room is 0: a
    // read of 0 bytes means whole, while a single further byte gives take = 0 < 1 and so
    // too_large.
    for (;;) {
        const long more = pf_read(dir_file, block, sizeof block);
        if (more < 0) {
            bytes.clear();
            return dir_image_read::failed;
        }
        if (more == 0) return dir_image_read::whole;
        const std::size_t room = dir_image_limit - bytes.size();
        const std::size_t take = std::min(room, static_cast<std::size_t>(more));
        if (take > 0) {
            // Reserving the bound once keeps insert() from growing the vector beyond it.
            bytes.reserve(dir_image_limit);
            bytes.insert(bytes.end(), block, block + take);
        }
        if (take < static_cast<std::size_t>(more)) return dir_image_read::too_large;
    }
}
