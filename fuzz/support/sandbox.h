// A scratch directory for the targets that read files: made once per
// process under the temporary directory, removed when the process ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace fuzz_sandbox_detail {
inline int remove_entry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }
inline std::string &root() {
    static std::string dir;
    return dir;
}
inline void remove_root() {
    if (!root().empty()) ::nftw(root().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}
}  // namespace fuzz_sandbox_detail

// The directory, ending in "/".
inline const std::string &fuzz_sandbox() {
    std::string &dir = fuzz_sandbox_detail::root();
    if (dir.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ambrel-fuzz-XXXXXX";
        if (!::mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = templ + "/";
        std::atexit(fuzz_sandbox_detail::remove_root);
    }
    return dir;
}

// Writes a whole file (replacing it); aborts when it cannot, since the
// target would then test nothing.
inline void fuzz_write_file(const std::string &path, const std::string &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

inline std::string fuzz_read_file(const std::string &path) {
    std::string out;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// Makes a directory current for the life of the guard.
class fuzz_cwd_guard {
public:
    explicit fuzz_cwd_guard(const std::string &dir) {
        char buf[4096];
        if (::getcwd(buf, sizeof buf)) old_ = buf;
        if (::chdir(dir.c_str()) != 0) std::abort();
    }
    ~fuzz_cwd_guard() {
        if (!old_.empty() && ::chdir(old_.c_str()) != 0) std::abort();
    }
    fuzz_cwd_guard(const fuzz_cwd_guard &) = delete;
    fuzz_cwd_guard &operator=(const fuzz_cwd_guard &) = delete;

private:
    std::string old_;
};
