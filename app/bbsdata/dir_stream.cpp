/*
 * Hands out records from a buffer of up to 256, refilled when used up. next() checks the count and
 * copies, while fill() reads and notes the end of the file; used_ and buffered_ are byte positions
 * that are equal when a refill is due, as at the start.
 */
#include "app/bbsdata/dir_stream.h"

#include <algorithm>

namespace {
constexpr std::size_t records_per_read = 256;
}

dir_reader::dir_reader(std::string_view bbs_path) : file_(pf_open(bbs_path, pf_mode::read_only)) {
    if (!file_) return;
    if (pf_read(file_, header_.bytes.data(), header_.bytes.size()) != static_cast<long>(header_.bytes.size()))
        at_end_ = true;
}

bool dir_reader::fill() {
    if (at_end_) return false;
    buffer_.resize(records_per_read * dir_record_size);
    // Asks only for records still counted, so a count of 300 gives reads of 256 and 44 and bytes
    // behind the count are not read.
    std::size_t want = std::min<std::size_t>(records_per_read, count() - read_) * dir_record_size;
    long got = pf_read(file_, buffer_.data(), want);
    if (got <= 0) {
        at_end_ = true;
        return false;
    }
    // Rounds down to whole records, so next() can always copy a full one.
    buffered_ = static_cast<std::size_t>(got) / dir_record_size * dir_record_size;
    used_ = 0;
    if (static_cast<std::size_t>(got) < want) at_end_ = true;
    return buffered_ > 0;
}

bool dir_reader::next(file_record &record) {
    if (!file_ || read_ >= count()) return false;
    if (used_ == buffered_ && !fill()) return false;
    std::copy_n(buffer_.begin() + static_cast<long>(used_), dir_record_size, record.bytes.begin());
    used_ += dir_record_size;
    ++read_;
    return true;
}
