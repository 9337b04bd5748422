// The areas of an upload in turn, each one's first look (its .dir read, its
// directory searched) taken a few areas ahead on threads of their own, so
// that it overlaps with the turns of the areas before it.
#pragma once

#include "app/cli/upload_rules.h"

#include <cstddef>
#include <functional>
#include <vector>

// Calls turn(k, scan(areas[k])) for k = 0, 1, ... in order; scan runs on
// other threads, up to three areas ahead of the turn
// (each scanned area holds its listing and names until its turn).
void upload_in_turn(const std::vector<int> &areas, const std::function<area_scan(int index)> &scan,
                    const std::function<void(std::size_t k, area_scan scanned)> &turn);
