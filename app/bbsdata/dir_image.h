// An area's .dir file held whole in memory, and the new images that an
// insertion at the front, a removal or the rewrite of one record make of it.
// Each new image is the header and the counted records, (count + 1) x 144
// bytes: the BBS's newer code counts records by the file's length, so bytes
// left behind the count would come back there as records. The header's
// bytes other than the count (and, for an insertion, the upload time) stay;
// a file cut short inside its counted records is never padded out.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The most records a .dir file is given: its count, read as a signed 16-bit
// number, stays positive.
constexpr std::uint32_t dir_most_records = 32767;

struct dir_image {
    std::vector<unsigned char> bytes;

    // Record 0; bytes missing from a file shorter than a header read as 0.
    dir_header header() const;
    // Records to read: the low 16 bits of file_count.
    std::uint16_t count() const { return header().record_count(); }
    // True when record n (1-based) lies whole in the image.
    bool has_record(std::uint32_t n) const;
    // The number of records behind the header that lie whole in the image,
    // whatever the header counts.
    std::uint32_t whole_records() const;
    // Record n; bytes beyond the image read as 0.
    file_record record(std::uint32_t n) const;
};

// The image cut to its header and counted records (when it is longer).
void drop_behind_count(std::vector<unsigned char> &bytes);

// The image with `record` as record 1, records 1..n moved back by one and
// file_count n + 1 (high 16 bits 0); the header's upload time raised to the
// record's when that is later.
std::vector<unsigned char> image_with_front_record(const dir_image &image, const file_record &record);

// The image that inserting each of `records` at the front in turn leaves
// (the last one ends as record 1), built in one pass.
std::vector<unsigned char> image_with_front_records(const dir_image &image, std::span<const file_record> records);

// The image with record d (1 <= d <= n) taken out: records d + 1..n move
// forward by one, file_count becomes n - 1 and the file one record shorter.
std::vector<unsigned char> image_without_record(const dir_image &image, std::uint32_t d);

// The image that removing the records `removed` in turn leaves (numbers of
// this image, 1 <= d <= n, each once), built in one pass: the records that
// stay move forward in their order.
std::vector<unsigned char> image_without_records(const dir_image &image, std::span<const std::uint32_t> removed);

// The image with record n (1 <= n <= count) replaced (a slot beyond the end
// of a file cut short grows it, zeros between); any other n, or a record
// equal to the one there, leaves the image as it is.
std::vector<unsigned char> image_with_record(const dir_image &image, std::uint32_t n, const file_record &record);

// The 1-based number of the first counted record whose filename, in padded
// form, equals the padded name byte for byte; count + 1 when there is none.
std::uint32_t find_record_by_name(const dir_image &image, std::string_view padded);

// The padded names of the records a tag list names (1-based record numbers
// up to the first -1), in the list's order. Numbers outside the counted
// records give no name.
std::vector<std::string> collect_tagged_names(const dir_image &image, std::span<const std::int16_t> tags);
