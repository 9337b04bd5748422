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
// Notes a private work directory: it is removed with everything in it.
void pf_temp_track_dir(const std::string &host_path);
// Forgets it (a file or a directory): it was renamed into place or removed.
void pf_temp_untrack(const std::string &host_path);
// Removes every noted temporary, directories with everything in them (a
// symbolic link inside is removed itself, never followed). Safe to call from
// a signal handler; a child program working in such a directory must have
// ended first.
void pf_temp_remove_all();

// Makes a new private directory from a template ending in "XXXXXX" (as
// mkdtemp does, mode 0700) and notes it, the end signals held off between
// the two. False when it could not be made.
bool pf_temp_make_dir(char *templ);
