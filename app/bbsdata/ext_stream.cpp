/*
 * Walks a file of header-and-text entries: next() reads one header and steps over its text, which
 * read_text() fetches only on request. Both seek before reading, so calls can interleave.
 */
#include "app/bbsdata/ext_stream.h"

#include "app/bbsdata/bytes.h"

#include <algorithm>

ext_stream::ext_stream(pf_file &file) : file_(file) {
    const std::int64_t length = pf_length(file);
    if (length < 0) failed_ = true;
    else length_ = static_cast<std::uint64_t>(length);
}

bool ext_stream::next(ext_entry &entry, ext_header &header) {
    if (failed_ || length_ - at_ < ext_header_size) return false;
    // Tested after the size check, so a file of exactly entry_limit entries still ends normally.
    if (count_ == entry_limit) {
        too_long_ = true;
        return false;
    }
    ++count_;
    if (!pf_seek(file_, at_) || pf_read(file_, header.data(), header.size()) != static_cast<long>(header.size())) {
        failed_ = true;
        return false;
    }
    entry.offset = at_;
    entry.length = get_u16(&header[ext_name_size]);
    // Clamped to the bytes left, so at_ cannot pass length_ and the unsigned subtractions cannot
    // wrap: length 300 with 100 bytes left gives 100.
    entry.available = static_cast<std::size_t>(std::min<std::uint64_t>(entry.length, length_ - at_ - ext_header_size));
    at_ += entry.extent();
    return true;
}

bool ext_stream::read_text(const ext_entry &entry, std::string &text) {
    text.assign(entry.available, '\0');
    if (!pf_seek(file_, entry.offset + ext_header_size) ||
        pf_read(file_, text.data(), text.size()) != static_cast<long>(text.size())) {
        failed_ = true;
        return false;
    }
    return true;
}

std::string_view ext_header_name(const ext_header &header) { return get_str(header.data(), ext_name_size); }
