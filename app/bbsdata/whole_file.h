// Reading an open BBS file whole, in large blocks, up to a bound: no file of
// unbounded size is ever held in memory.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <vector>

enum class whole_file_read {
    whole,      // the file is in `out`
    too_large,  // the file is longer than the bound; `out` is empty
    failed,     // a read error; `out` is empty
};

// Reads the whole of an open file from its start, when it holds at most
// `limit` bytes.
whole_file_read read_whole_file(pf_file &f, std::vector<unsigned char> &out, std::size_t limit);
