// Files of identical content among many: only files whose size another file
// shares are read. A size that a few files share is settled by reading them
// side by side; the files of a size that many share are read once each for
// a 64-bit xxHash (on a few threads), and files with equal hashes are then
// compared byte for byte.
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

// The classes (two files or more each) of equal bytes among the members,
// however many, compared byte for byte and nothing else: what settles files
// of equal hashes. A file that cannot be read is reported through on_error
// once and left out.
std::vector<std::vector<std::size_t>> equal_content_classes(
    const std::vector<content_file> &files, const std::vector<std::size_t> &members,
    const std::function<void(const std::string &path, int err)> &on_error);
