// Reading a BBS file whole, and replacing it whole without a moment at which
// neither the old nor the new content is complete on disk: the new content
// is written beside the file under a temporary name, flushed to disk, renamed
// over the old file, and the directory flushed. Any failure removes the
// temporary and leaves the old file as it was.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads the whole of an open file from its start, in large blocks.
bool read_whole_file(pf_file &f, std::vector<unsigned char> &out);

// Replaces the regular file a BBS path names (or creates it) with n bytes.
// The old file's permission bits are kept. False on any failure; the old
// file is then unchanged.
bool replace_file_bytes(std::string_view bbs_path, const unsigned char *data, std::size_t n);

// The same, content given piece by piece: begin, write any number of times,
// then commit. Destroying it before commit leaves the old file untouched.
class file_replacer {
public:
    file_replacer() = default;
    ~file_replacer();
    file_replacer(const file_replacer &) = delete;
    file_replacer &operator=(const file_replacer &) = delete;

    bool begin(std::string_view bbs_path);
    bool write(const void *data, std::size_t n);
    // Bytes written so far, and the length the new file has on disk.
    std::uint64_t written() const { return written_; }
    std::int64_t length_on_disk();
    bool commit();
    void abandon();

private:
    int fd_ = -1;
    bool ok_ = false;
    std::uint64_t written_ = 0;
    std::string target_, temp_, dir_;
};
