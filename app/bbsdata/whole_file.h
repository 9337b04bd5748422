// Reading an open BBS file whole, in large blocks.
#pragma once

#include "platform/file.h"

#include <vector>

// Reads the whole of an open file from its start. False on a read error.
bool read_whole_file(pf_file &f, std::vector<unsigned char> &out);
