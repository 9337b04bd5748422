// The temporaries the program has made and not yet renamed into place or
// removed, so that a fatal signal can remove them before the process ends
// and no stray file is left beside the BBS's files.
#pragma once

#include <string>

// Creates a file from a template ending in "XXXXXX" (as mkostemp does, the
// template then holds the name) and notes it. The signals that end the
// program are held off between the creation and the note, so a handler
// always knows of every temporary on disk. Returns the open descriptor, or
// -1 with errno set.
int pf_temp_make(char *templ);

// Notes a temporary by its host path (a few at a time are expected; beyond
// the table's room a temporary is simply not noted).
void pf_temp_track(const std::string &host_path);
// Forgets it: it was renamed into place or removed.
void pf_temp_untrack(const std::string &host_path);
// Removes every noted temporary. Safe to call from a signal handler.
void pf_temp_remove_all();
