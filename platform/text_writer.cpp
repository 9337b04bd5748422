/*
 * Gathers text in memory and passes it to the file in larger writes, in the order given. The first
 * failure fixes the result and its errno; later text is dropped, but finish or the destructor
 * still closes the file.
 */
#include "platform/text_writer.h"

#include <cerrno>

pf_text_writer::pf_text_writer(pf_file file, std::size_t buffer_size)
    : file_(std::move(file)), limit_(buffer_size) {
    buffer_.reserve(limit_);
    ok_ = file_.is_open();
    if (!ok_) error_ = EBADF;
}

void pf_text_writer::note(bool done) {
    if (!done && ok_) {
        ok_ = false;
        error_ = errno ? errno : EIO;
    }
}

pf_text_writer::~pf_text_writer() { finish(); }

void pf_text_writer::write(std::string_view text) {
    if (!ok_) return;
    if (buffer_.size() + text.size() > limit_) {
        flush();
        // The flush above keeps the order; a text as long as the limit then skips the buffer.
        if (text.size() >= limit_) {
            if (ok_) note(pf_write(file_, text.data(), text.size()));
            return;
        }
    }
    buffer_.append(text);
}

bool pf_text_writer::flush() {
    if (ok_ && !buffer_.empty()) note(pf_write(file_, buffer_.data(), buffer_.size()));
    buffer_.clear();
    return ok_;
}

bool pf_text_writer::finish() {
    if (!file_.is_open()) return ok_;
    flush();
    note(pf_close(file_));
    return ok_;
}
