#include "app/bbsdata/whole_file.h"

namespace {
constexpr std::size_t block_size = 1 << 20;
}  // namespace

bool read_whole_file(pf_file &f, std::vector<unsigned char> &out) {
    out.clear();
    if (!pf_seek(f, 0)) return false;
    // One read of the length the file has; more blocks only if it grew.
    const std::int64_t length = pf_length(f);
    std::size_t want = length > 0 ? static_cast<std::size_t>(length) + 1 : block_size;
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + want);
        const long got = pf_read(f, out.data() + at, want);
        if (got < 0) {
            out.clear();
            return false;
        }
        out.resize(at + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < want) return true;
        want = block_size;
    }
}
