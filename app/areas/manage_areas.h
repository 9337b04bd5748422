// Manage file areas: add an area to dirs.dat at a chosen place, or delete
// one. Only dirs.dat changes; a deleted area's files stay on disk.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>

// Main-menu item "Manage File Areas".
void manage_file_areas(const config_record &config, directory_record *areas, int16_t area_count);

void add_area(const config_record &config, directory_record *areas, int16_t area_count);
void delete_area(const config_record &config, directory_record *areas, int16_t area_count);

// Adding is refused once the count plus one reaches this.
constexpr int area_add_limit = 64;
