// The temporaries the program has made and not yet renamed into place or
// removed, so that a fatal signal can remove them before the process ends
// and no stray file is left beside the BBS's files.
#pragma once

#include <string>

// Notes a temporary by its host path (a few at a time are expected; beyond
// the table's room a temporary is simply not noted).
void pf_temp_track(const std::string &host_path);
// Forgets it: it was renamed into place or removed.
void pf_temp_untrack(const std::string &host_path);
// Removes every noted temporary. Safe to call from a signal handler.
void pf_temp_remove_all();
