// The --mask and --exclude options of the commands that pick an area's files
// by name (upload, purge): DOS masks of names in the area's own directory,
// a name picked when the mask matches it and no --exclude mask does.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <vector>

// Adds --mask (help: `mask_help`) and the repeatable --exclude.
void add_mask_options(CLI::App &app, std::string &mask, std::vector<std::string> &exclude, const char *mask_help);

// False, after printing the error, when a mask is empty or names a path or a
// drive (a usage error).
bool masks_usable(const std::string &mask, const std::vector<std::string> &exclude);

// Whether an --exclude mask matches the name.
bool excluded_by(const std::vector<std::string> &exclude, std::string_view name);

// Whether the mask matches the name and no --exclude mask does.
bool picked_by_masks(const std::string &mask, const std::vector<std::string> &exclude, std::string_view name);
