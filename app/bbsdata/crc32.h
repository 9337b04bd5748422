// CRC-32 as TIC files and zip archives give it (the polynomial of zip and
// the network: reflected 0xEDB88320, starting and ending with all bits set).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Continues `crc` (0 to start) over n bytes.
std::uint32_t crc32_update(std::uint32_t crc, const void *data, std::size_t n);

// The CRC-32 and length of a file (host path), read in blocks; nothing when
// it cannot be read.
struct file_crc {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};
std::optional<file_crc> crc32_of_host_file(const std::string &host_path);
