// The files in the areas' download directories: copying one into another
// area's directory without a moment at which a half-written file stands
// under its name, and giving one a second name in its own directory.
#pragma once

#include "app/bbsdata/records.h"

#include <string>
#include <string_view>

enum class copy_outcome {
    copied,          // the target directory now holds a whole copy (link_download: the second name)
    source_missing,  // no file to copy
    same_file,       // both paths reach the same file: nothing to copy
    name_taken,      // link_download only: another file has the new name; nothing done
    failed,          // nothing copied; the target directory is as it was
    no_target,       // the target directory is missing or may not be written; nothing copied
    journal_failed,  // the journal could not record the copy (journal_failure()); nothing copied
};

// Copies the file `name` (as the record stores it) from the source area's
// download directory into the target's: written beside under a temporary
// name, its length checked, then renamed into place (replacing a file of
// that name). A link standing under the name in the target's directory is
// replaced by the copy, never followed: what it points to is not opened.
// The copy takes the source file's owner, group and mode where permitted.
// The source file is not touched. The paths are built only
// through area_file_path (bbs_files.h): a name that is not plain names no
// file, and such a record's file counts as missing. While an operation is
// recorded (journal.h), a file the copy replaces is kept and the copy's
// identity recorded.
copy_outcome copy_download(const directory_record &source, const directory_record &target, std::string_view name);

// Gives the file `name` (as the record stores it) of the area's download
// directory the second name `new_name`, never over a file of that name: a
// hard link, or where the file system has none a copy with the same
// permission bits. The file keeps its first name; deleting that one then
// completes a rename with the file under some name at every moment. The
// paths are built only through area_file_path (bbs_files.h). While an
// operation is recorded (journal.h), the new name is recorded as made.
copy_outcome link_download(const directory_record &area, std::string_view name, std::string_view new_name);

// Brings the file at `host_path` (a regular file, not a link: an inbound
// file) into the area's download directory as `name`, recorded while an
// operation is. A free name becomes a second name of the file (a hard link,
// or across file systems a flushed copy with its permission bits), which
// the caller's deletion of the first completes as a move. Over anything
// standing under the name the file is copied as copy_download copies:
// written beside, its length checked, renamed into place over the entry,
// never through a link, taking the owner, group and mode of the BBS file
// `like` where permitted.
// `known_absent`: the caller knows the directory has no entry of the name
// in any case, which is then not searched for.
copy_outcome import_host_file(const std::string &host_path, const directory_record &area, std::string_view name,
                              std::string_view like, bool known_absent = false);
