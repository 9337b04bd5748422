// Directories of the program's own: private work directories (a virus scan
// unpacks an archive into one) that are removed with everything in them.
// Every change goes through the write gate.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Creates a new directory of its own (mode 0700, a name no one else has) in
// the host directory parent, named prefix followed by six random characters,
// and notes it among the temporaries (platform/temp_files.h) until
// pf_remove_tree removes it. Its host path, or nothing when it could not be
// made.
std::optional<std::string> pf_make_private_dir(const std::string &parent, std::string_view prefix);

// Removes the host directory dir and everything in it. A symbolic link is
// removed itself, never followed, so nothing outside dir is touched; entries
// that forbid writing are made writable first. True when dir is gone.
bool pf_remove_tree(const std::string &dir);

// The names in a host directory (not "." and ".."), unsorted; nothing when
// it cannot be read.
std::vector<std::string> pf_list_names(const std::string &host_dir);

// Puts the finished directory new_dir (made by pf_make_private_dir beside
// target) at target, given the rights `mode` first: when target is missing
// new_dir is renamed to it; when target is a directory the two trade places
// in one step (on a file system that cannot, target is moved aside first and
// put back if the rename fails) and the old one is removed. Whoever looks at
// target sees the old directory or the new one, never a part. 0, or the
// errno of what failed (ENOTDIR when target is something else than a
// directory); on a failure target is as it was and new_dir is left to the
// caller.
int pf_put_dir_in_place(const std::string &new_dir, const std::string &target, unsigned mode);
