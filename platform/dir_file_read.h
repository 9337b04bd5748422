// Reading a file that a child program left in a private work directory:
// only a regular file standing directly in it, never what a symbolic link
// in its place points at, nor a file the child only gave a second name
// there (a hard link to a file elsewhere, which an archiver restoring
// hard-link members makes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The first limit bytes of the regular file in the host directory dir whose
// name equals name without regard to case (of several such, the smallest
// name). Nothing when there is none, or it is a link, a directory or any
// other kind of entry, or it cannot be read; nor when it is not new there:
// it has another name too (a link count above 1), or (where the file
// system keeps birth times) it was made before the directory was.
std::optional<std::string> pf_read_dir_file(const std::string &dir, std::string_view name, std::size_t limit);
