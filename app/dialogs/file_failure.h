// The " Any Key To Continue " box that tells the operator which file an
// operation could not change, so that a failure is never taken for success.
// The file is a BBS path, named in its DOS form (pf_dos_form,
// platform/path.h): "Could Not Write File: DATA\UTILS.EXT".
#pragma once

#include "app/bbsdata/write_status.h"

#include <string>

// "Could Not Write File: <file>", and that the file was left as it was.
void write_failure_box(const std::string &file);
// The box for a change that could not be made: "File Damaged: <file>" for a
// damaged file, else as above.
void write_failure_box(const write_status &status);
// "File Damaged: <file>", and that the file was left as it was.
void damaged_file_box(const std::string &file);

// "Changed By Another Program: <file>", and that the file was left as it
// was: what the operator chose is no longer there as it was chosen.
void changed_box(const std::string &file);

// "Could Not Write File: <host path>" for the journal's own file, which is
// no BBS path and is named as the host names it.
void journal_failure_box(const std::string &host_path);

// A first line naming the failure and the file ("Could Not Delete File: "),
// then an optional second line (nullptr for none).
void file_failure_box(const char *failure, const std::string &file, const char *note);
