// Where each tossed file came from: the .dir has no field for it, so a toss
// keeps the Origin of every file it brought into an area in a small text
// file of the journal's directory (toss-origins), one line per file: the
// area's data file name, the padded name and the origin, separated by tabs.
// Replaces with the origin rule replaces only files whose origin this file
// names; a file it does not know is never replaced by that rule.
#pragma once

#include <map>
#include <string>
#include <string_view>

using toss_origins = std::map<std::string, std::string>;  // origin_key -> origin

std::string origin_key(std::string_view area_filename, std::string_view padded);

// The path of the origins file under a journal root ("" for none).
std::string origins_path(const std::string &journal_root);

// Reads the file; empty when it is missing or unreadable. Lines that are
// not three fields are passed over.
toss_origins load_origins(const std::string &path);

// Writes the file whole (beside, then renamed into place); false when it
// could not be written. Nothing is written when its directory is missing.
bool save_origins(const std::string &path, const toss_origins &origins);
