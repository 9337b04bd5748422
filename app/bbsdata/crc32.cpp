/*
 * Computes the CRC a byte at a time through a table built at compile time, and sums a file by
 * feeding each block's result into the next call.
 */
#include "app/bbsdata/crc32.h"

#include "platform/file.h"

#include <array>
#include <vector>

namespace {

// Entry i is the byte value i after its eight shift steps, so that an update needs one lookup per
// byte.
constexpr std::array<std::uint32_t, 256> make_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> table = make_table();

}  // namespace

std::uint32_t crc32_update(std::uint32_t crc, const void *data, std::size_t n) {
    const auto *p = static_cast<const unsigned char *>(data);
    // Undoes the inversion that ended the previous call, so chained blocks give the same CRC as
    // one pass.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::optional<file_crc> crc32_of_host_file(const std::string &host_path) {
    pf_file f = pf_open_host(host_path, pf_mode::read_only);
    if (!f) return std::nullopt;
    file_crc r;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const long got = pf_read(f, block.data(), block.size());
        // An error midway discards the partial sum.
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        r.crc = crc32_update(r.crc, block.data(), static_cast<std::size_t>(got));
        r.size += static_cast<std::uint64_t>(got);
    }
    return r;
}
