// Manage file areas: add an area to dirs.dat at a chosen place, or delete
// one. Only dirs.dat changes; a deleted area's files stay on disk.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// Main-menu item "Manage File Areas".
void manage_file_areas(const config_record &config, directory_record *areas, int16_t area_count);

void add_area(const config_record &config, directory_record *areas, int16_t area_count);
void delete_area(const config_record &config, directory_record *areas, int16_t area_count);

// The box shown before an area is added or deleted in the middle of the
// table: its title, and its line for each.
constexpr const char *shift_title = " Any Key To Go On / ESC To Abort ";
constexpr const char *insert_shift_line = "Adding Here Shifts Callers' New-Scan Choices Of Every Area Behind It";
constexpr const char *delete_shift_line = "Deleting This Shifts Callers' New-Scan Choices Of Every Area Behind It";

// Adding is refused once the count plus one reaches this.
constexpr int area_add_limit = 64;
