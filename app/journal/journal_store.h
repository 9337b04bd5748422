// The journal on disk: a hidden directory beside dirs.dat holding one
// directory per operation that changed the BBS. A complete entry is a
// directory named by its number, holding its manifest and the files it
// keeps (the old BBS files, as hard links where possible, and the deleted
// download files, its trash). An operation builds its entry in a directory
// named "tmp.<pid>.XXXXXX" and renames it to its number only once the
// manifest is written and flushed: a numbered directory is always complete,
// and an interrupted operation leaves only a tmp directory, which the next
// operation rolls back (journal_rollback.h) from the log it keeps there
// (journal_log.h).
#pragma once

#include "app/bbsdata/records.h"
#include "platform/file.h"
#include "platform/host_files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a file holds: whether it is there, its size, modification time and
// content hash.
struct journal_identity {
    bool present = false;
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t hash = 0;
};

// One file an operation changed.
struct journal_file {
    std::string path;        // absolute host path, normal (pf_normal_path)
    std::string kept;        // the name of its old content in the entry directory; "" when it was not there
    journal_identity after;  // what the operation left there (not present: it removed the file)
};

struct journal_entry {
    int number = 0;
    std::uint64_t bytes = 0;  // what the files it keeps hold together
    std::string dir;  // host path of the entry directory
    std::int64_t time = 0;  // seconds since 1970
    std::string operation;
    std::vector<std::string> areas;  // area names as dirs.dat holds them
    std::vector<int> undoes;         // the entries this one took back
    std::vector<journal_file> files;
    // Why the entry cannot be trusted ("" when it is sound): its manifest
    // cut short or unreadable, a kept name the journal does not make, sizes
    // that do not match its files.
    std::string damage;
};

// The journal directory of a BBS (absolute host path), "" when dirs.dat's
// path cannot be resolved.
std::string journal_root(const config_record &config);

// Whether the journal is on, and its bounds, from AMBREL_JOURNAL,
// AMBREL_JOURNAL_ENTRIES and AMBREL_JOURNAL_BYTES.
struct journal_limits {
    bool on = true;
    std::size_t entries = 50;
    std::uint64_t bytes = std::uint64_t(1) << 30;
};
journal_limits journal_limits_from_environment();

std::uint64_t journal_hash(const void *data, std::size_t n);
// The same hash over content given piece by piece.
class journal_hasher {
public:
    journal_hasher();
    ~journal_hasher();
    journal_hasher(const journal_hasher &) = delete;
    journal_hasher &operator=(const journal_hasher &) = delete;
    void update(const void *data, std::size_t n);
    std::uint64_t digest() const;

private:
    void *state_;
};
// A file's identity by its host path, not following a final symbolic link's
// absence; the hash only when asked.
journal_identity journal_identity_of(const std::string &host_path, bool with_hash);

// The identity of what an open file holds, read from its start; `also`
// (when given) is fed the same bytes.
journal_identity journal_identity_of_file(pf_file &f, const pf_host_info &info, journal_hasher *also = nullptr);

// The manifest names each file relative to `base` (the directory that holds
// the journal), so that a BBS moved or copied whole keeps a journal that
// names its own files.
std::string journal_manifest_text(const journal_entry &entry, const std::string &base);
bool journal_parse_manifest(const std::string &text, const std::string &base, journal_entry &entry);

// The numbered entries, by ascending number; a damaged one with `damage`
// set and only what its manifest could tell.
std::vector<journal_entry> journal_load(const std::string &root);

// The text fields of the journal's files: every byte but the line ends and
// the escape itself kept.
std::string journal_escape(std::string_view text);
std::string journal_unescape(std::string_view text);

// A file of the journal (host path), read as it stands, never through a
// link; false when it cannot be read, and *missing (when given) tells
// whether it is not there at all.
bool journal_read_text(const std::string &host_path, std::string &out, bool *missing = nullptr);

// A directory left by an operation that did not finish.
struct journal_unfinished {
    std::string dir;
    int pid = 0;
    bool running = false;  // its process still runs
};
std::vector<journal_unfinished> journal_unfinished_entries(const std::string &root);

// Removes the oldest entries, with what they keep, until the journal is
// within its bounds (the bytes their files take on disk).
void journal_prune(const std::string &root, const journal_limits &limits);
