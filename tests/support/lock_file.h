// The lock file a change leaves in each directory it locked
// (platform/bbs_lock.h): the program's own, kept for good, neither a BBS
// file nor something left behind.
#pragma once

#include "platform/bbs_lock.h"

#include <filesystem>

inline bool is_lock_file(const std::filesystem::path &p) { return p.filename() == pf_lock_file_name; }
