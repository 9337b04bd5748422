#include "app/bbsdata/whole_file.h"

namespace {
constexpr std::size_t block_size = 1 << 20;
}  // namespace

bool read_whole_file(pf_file &f, std::vector<unsigned char> &out) {
    out.clear();
    if (!pf_seek(f, 0)) return false;
    std::int64_t length = pf_length(f);
    if (length > 0) out.reserve(static_cast<std::size_t>(length));
    for (;;) {
        std::size_t at = out.size();
        out.resize(at + block_size);
        long got = pf_read(f, out.data() + at, block_size);
        if (got < 0) {
            out.clear();
            return false;
        }
        out.resize(at + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < block_size) return true;
    }
}
