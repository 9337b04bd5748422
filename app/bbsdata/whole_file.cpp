#include "app/bbsdata/whole_file.h"

#include <algorithm>

namespace {
constexpr std::size_t block_size = 1 << 20;
}  // namespace

whole_file_read read_whole_file(pf_file &f, std::vector<unsigned char> &out, std::size_t limit) {
    out.clear();
    if (!pf_seek(f, 0)) return whole_file_read::failed;
    // One read of the length the file has (and one byte more, to see it
    // end); more blocks only if it grew.
    const std::int64_t length = pf_length(f);
    if (length < 0) return whole_file_read::failed;
    if (static_cast<std::uint64_t>(length) > limit) return whole_file_read::too_large;
    std::size_t want = static_cast<std::size_t>(length) + 1;
    for (;;) {
        const std::size_t at = out.size();
        if (at + want > limit + 1) want = limit + 1 - at;
        out.resize(at + want);
        const long got = pf_read(f, out.data() + at, want);
        if (got < 0) {
            out.clear();
            return whole_file_read::failed;
        }
        out.resize(at + static_cast<std::size_t>(got));
        if (out.size() > limit) {
            out.clear();
            return whole_file_read::too_large;
        }
        if (static_cast<std::size_t>(got) < want) return whole_file_read::whole;
        want = std::min(block_size, limit + 1 - out.size());
    }
}
