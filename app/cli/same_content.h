// Files of identical content among many: only files whose size another file
// shares are read, each once, for a 64-bit xxHash; files with equal hashes
// are then compared byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct content_file {
    std::uint64_t size = 0;
    std::string host_path;
};

// Groups (indices into files, ascending; groups ordered by their first
// index) of two or more files with the same bytes. Empty files are left out.
// A file that cannot be read is reported through on_error and left out.
std::vector<std::vector<std::size_t>> same_content_groups(
    const std::vector<content_file> &files, const std::function<void(const std::string &path, int err)> &on_error);
