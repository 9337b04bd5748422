// What undo, and the rollback of an interrupted operation, may change and
// read, whatever a journal entry names: only the files an operation
// records (the .dir, .EXT and dirs.dat files of the data directory that
// CONFIG.DAT names, and the files of the areas' download directories), each
// checked where it really is (its directory resolved, no link in its
// place); only the journal's own plain names for what an entry keeps; and
// only a journal that no account but the one undoing (or root) can write.
#pragma once

#include "app/bbsdata/records.h"
#include "app/journal/journal_store.h"
#include "platform/file.h"
#include "platform/host_files.h"

#include <set>
#include <string>
#include <vector>

struct journal_places {
    std::string data_dir;    // real host path
    std::string dirs_dat;    // its real host path
    std::string config_dat;  // real host path of CONFIG.DAT ("" when it cannot be found)
    std::set<std::string> download_dirs;  // real host paths
};

// The places of the BBS as its CONFIG.DAT and dirs.dat name them now.
journal_places journal_places_of(const config_record &config);
// Adds the download directories of more areas (those a kept dirs.dat names).
void journal_add_download_dirs(journal_places &places, const std::vector<directory_record> &areas);

// "" when undo may change the file at a host path; else why not, as a
// phrase that follows the path ("is CONFIG.DAT").
std::string journal_target_problem(const journal_places &places, const std::string &path);

// Whether a name is one the journal gives what an entry keeps ("k" and a number).
bool journal_kept_name(const std::string &name);

// "" when no account other than this process's (or root) can write the
// directory or file at `path`; else why, as a phrase following the path.
std::string journal_writable_problem(const std::string &path);

// Opens a file an entry keeps: its own plain name, never through a link,
// a regular file with no other name but files the entry itself names
// (`named`: a file kept and not yet replaced, the second name a rename
// gave a file it then moved into the entry). Not open when it is not one;
// `problem` then says why ("" when it is simply missing).
pf_file journal_open_kept(const std::string &entry_dir, const std::string &kept, pf_host_info &info,
                          std::string &problem, const std::vector<std::string> &named);
// What a kept file holds (not present when it is missing or not one);
// `problem` and `named` as for journal_open_kept, `also` fed its bytes.
journal_identity journal_kept_identity(const std::string &entry_dir, const std::string &kept, std::string &problem,
                                       const std::vector<std::string> &named, journal_hasher *also = nullptr);
