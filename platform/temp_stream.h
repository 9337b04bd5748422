// A temporary file, created exclusively and removed from its directory at
// once, so nothing of it is left behind however the program ends; it lives as
// an open read-write stream until it goes out of scope. Reports and the
// output of child programs are held in one while they are read back.
#pragma once

#include <cstdio>
#include <memory>

struct stream_closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using temp_stream = std::unique_ptr<std::FILE, stream_closer>;

// A new temporary stream, or null when none could be made.
temp_stream open_temp_stream();
