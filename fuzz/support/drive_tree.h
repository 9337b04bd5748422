// A small directory tree with names in mixed case, mapped as drive C:, for
// the targets that resolve BBS paths. Every other drive is unmapped.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fuzz/support/sandbox.h"

extern char **environ;

// The tree's root as a host path (no trailing separator).
inline const std::string &fuzz_drive_c() {
    static const std::string root = [] {
        std::vector<std::string> mapped;
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "AMBREL_DRIVE_", 13) == 0) mapped.emplace_back(*e, std::strcspn(*e, "="));
        for (const std::string &name : mapped) ::unsetenv(name.c_str());

        const std::string r = fuzz_sandbox() + "drive_c";
        for (const char *dir : {"", "/Files", "/files2", "/files2/Nested", "/Files/Sub Dir", "/Upload.Dir"})
            ::mkdir((r + dir).c_str(), 0700);
        for (const char *file : {"/Files/ReadMe.TXT", "/Files/file.zip", "/Files/FILE.ZIP", "/Files/A B.TXT",
                                 "/Files/NOEXT", "/Files/Sub Dir/deep.arc", "/files2/Nested/X", "/CONFIG.DAT"})
            fuzz_write_file(r + file, "x");
        ::symlink("ReadMe.TXT", (r + "/Files/Link.TXT").c_str());
        ::symlink("missing", (r + "/Files/Dangling").c_str());
        ::setenv("AMBREL_DRIVE_C", r.c_str(), 1);
        return r;
    }();
    return root;
}
