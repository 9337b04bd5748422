// Replacing a file whole, so that at every moment its path holds either the
// complete old content or the complete new one: the new content is written
// beside it under a name of its own (created exclusively), flushed to disk,
// renamed over the old file, and the directory is flushed. On any failure
// the temporary is removed, the old file stays as it was, and false is
// returned. Every change passes through the write gate.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Replaces the file a BBS path names by n bytes. An existing file keeps its
// permission bits, its group and, where the process may set it, its owner
// (a process that may not give a file away still sets a group it belongs
// to). A missing one takes the owner, group and bits of `like` (a BBS path
// of its nearest sibling, such as the area's .dir file for a first .EXT
// file) where permitted, else the bits a new file gets. A symbolic link in
// the file's place stays a link: the file it points to is replaced.
bool pf_replace_file(std::string_view bbs_path, const void *data, std::size_t n, std::string_view like = {});

// A new, empty file of its own, created exclusively (mode 0600).
struct pf_unique_file {
    pf_file file;           // open for reading and writing
    std::string host_path;  // where it is, for removing it afterwards
};

// Creates a file in the directory that a BBS path names (a prefix ending in
// a separator, such as temp_dir, or a directory's own path; "" is the
// current directory). Its name begins with `stem`, which must not contain a
// separator. Nothing when the directory cannot take a new file.
std::optional<pf_unique_file> pf_create_unique_file(std::string_view bbs_dir, std::string_view stem);

// Removes a file by its host path (as pf_create_unique_file gives it).
bool pf_remove_host_file(const std::string &host_path);

// The new content of a file given piece by piece: begin, write any number of
// times, then commit, which gives the guarantees of pf_replace_file (the
// temporary is flushed, renamed over the file, the directory flushed).
// Destroying it before commit, or a failed commit, removes the temporary and
// leaves the file as it was.
class pf_replacement {
public:
    pf_replacement() = default;
    ~pf_replacement();
    pf_replacement(const pf_replacement &) = delete;
    pf_replacement &operator=(const pf_replacement &) = delete;

    // Starts the replacement of (or a new file at) a BBS path, or a host
    // path taken as it is; `like` as for pf_replace_file.
    bool begin(std::string_view bbs_path, std::string_view like = {});
    bool begin_host(const std::string &host_path, const std::string &like = {});
    // Starts a new file under a BBS path's own directory entry, never through
    // a link: the temporary is created exclusively beside it and renamed
    // over the entry, so a link standing there is replaced by the file and
    // what it pointed to is never opened (a directory there is refused).
    // The file takes the owner, group and bits of `like` where permitted.
    // For download files copied into an area's directory.
    bool begin_entry(std::string_view bbs_path, std::string_view like);
    // The same for a host path taken as it is (an export's own files); a
    // new file takes the bits a new file gets.
    bool begin_entry_host(const std::string &host_path);
    bool write(const void *data, std::size_t n);
    // The length of the new content on disk so far, -1 on an error.
    std::int64_t length();
    bool commit();
    void abandon();
    // The host path the commit replaces (after a successful begin).
    const std::string &target() const { return target_; }

private:
    bool start(const std::string &host_path, bool through_link, const std::string &like, bool take_like);
    std::optional<pf_unique_file> temp_;
    std::string target_, dir_;
    bool ok_ = false;
};
