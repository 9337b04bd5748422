// A buffered writer for text files (lists, reports). Lines end in "\n", the
// host's text line end; bytes are written as given, whatever the locale.
// Errors are sticky: once a write fails, ok() stays false.
#pragma once

#include "platform/file.h"

#include <string>
#include <string_view>

class pf_text_writer {
public:
    explicit pf_text_writer(pf_file file, std::size_t buffer_size = 64 * 1024);
    ~pf_text_writer();  // flushes and closes; call finish() to learn the outcome

    pf_text_writer(const pf_text_writer &) = delete;
    pf_text_writer &operator=(const pf_text_writer &) = delete;

    void write(std::string_view text);
    bool flush();
    // Flushes and closes the file. True when every write and the close succeeded.
    bool finish();
    bool ok() const { return ok_; }
    // The errno of the first failure (0 while ok).
    int error() const { return error_; }

private:
    pf_file file_;
    std::string buffer_;
    std::size_t limit_;
    bool ok_ = true;
    int error_ = 0;
    void note(bool done);
};
