// Putting the file records of an area's .dir file in order: by name, by
// downloads (most first) or by upload time (newest first).
//
// The order is that of a quicksort in place on the file: the pivot is a copy
// of the middle record, i and j walk inwards from the ends, out-of-place
// pairs are exchanged, and the two parts are sorted in turn. It is not
// stable, and records with equal keys end exactly where that procedure leaves
// them. Here the procedure runs on the records in memory; a plan's sort step
// (app/change/change_apply.h) reads the file once and writes it back only
// when its bytes changed.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <span>
#include <vector>

constexpr std::int16_t sort_by_name = 0;
constexpr std::int16_t sort_by_downloads = 1;
constexpr std::int16_t sort_by_upload_time = 2;

// Negative when a goes before b, positive when after, 0 when the keys are
// equal. By name: the padded names byte by byte as unsigned values up to the
// NUL (within the name's slot), giving the difference of the first pair that
// differs. By downloads and by upload time the larger value goes first. Any
// other order: 0.
int compare_records(const file_record &a, const file_record &b, std::int16_t order);

// Sorts records first..last of a .dir file image (record n at byte n * 144;
// the image must hold record `last` whole). Record numbers are signed 16-bit;
// nothing happens when last is not above first.
void sort_records(std::span<unsigned char> image, std::int16_t first, std::int16_t last, std::int16_t order);

// Sorts a whole .dir image: when its header counts at least two records,
// records 1..count (the count's low 16 bits read as signed, as far as the
// image holds whole records) are put in order; the header and every byte
// behind the counted records stay as they were (a plan's sort drops those,
// dir_image.h). True when anything moved
// (the image is then the sorted one), false when it is left as it was
// (fewer than two records, or already in order).
bool sort_dir_image(std::vector<unsigned char> &image, std::int16_t order);
