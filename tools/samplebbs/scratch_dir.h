// Helpers for tests that build BBS fixtures on disk: a scratch directory
// removed afterwards, a change of the current directory and of an
// environment variable, each undone when it goes out of scope.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "tools/samplebbs/bbs_writer.h"

// Writes a file below a directory (creating its directories) and returns its
// host path; makes a directory below one.
inline std::string write_below(const std::string &root, std::string_view rel, std::string_view bytes) {
    std::string p = root + "/" + std::string(rel);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    write_whole_file(p, bytes);
    return p;
}
inline std::string make_below(const std::string &root, std::string_view rel) {
    std::string p = root + "/" + std::string(rel);
    std::filesystem::create_directories(p);
    return p;
}

class scratch_dir {
public:
    scratch_dir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ambrel-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer. On failure path_
        // stays empty and the destructor removes nothing.
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~scratch_dir() {
        // With ec a failed removal is reported there instead of thrown, as an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(std::string_view rel) const { return path_ + "/" + std::string(rel); }

    // Writes a file (creating its directories) and returns its host path.
    std::string write(std::string_view rel, std::string_view bytes) const { return write_below(path_, rel, bytes); }
    std::string mkdir(std::string_view rel) const { return make_below(path_, rel); }

private:
    std::string path_;
};

// Declare it after the scratch_dir it enters: locals are destroyed in reverse order, so the old
// directory is current again before the scratch one is removed.
class cwd_guard {
public:
    explicit cwd_guard(const std::string &dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~cwd_guard() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }

private:
    std::filesystem::path old_;
};

class env_guard {
public:
    env_guard(const char *name, const char *value) : name_(name) {
        // Copied before the change, because setenv may invalidate getenv's pointer. An empty
        // optional means the variable was unset, which the destructor keeps apart from an empty
        // value.
        if (const char *old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~env_guard() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string read_whole_file(const std::string &host_path) {
    std::string out;
    if (std::FILE *f = std::fopen(host_path.c_str(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}
