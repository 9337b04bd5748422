// The file work the benchmarks' floors are made of: a file read whole, a
// directory's names, a copy written and fsynced.
#pragma once

#include "platform/file.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

inline std::vector<unsigned char> slurp(const std::string &path) {
    std::vector<unsigned char> bytes;
    if (pf_file f = pf_open(path, pf_mode::read_only)) {
        bytes.resize(static_cast<std::size_t>(pf_length(f)));
        if (!bytes.empty() && pf_read(f, bytes.data(), bytes.size()) < 0) bytes.clear();
    }
    return bytes;
}

// The names in a directory, dot names left out.
inline std::set<std::string> listing(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (struct dirent *e = ::readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Copies a file and fsyncs the copy; ends the benchmark when it cannot.
inline void fsynced_copy(const std::string &from, const std::string &to) {
    const std::vector<unsigned char> bytes = slurp(from);
    pf_file out = pf_open(to, pf_mode::write_truncate);
    if (!out || !pf_write(out, bytes.data(), bytes.size()) || ::fsync(out.fd) != 0) {
        std::fprintf(stderr, "benchmark: cannot copy %s\n", from.c_str());
        std::exit(1);
    }
}

}  // namespace bench
