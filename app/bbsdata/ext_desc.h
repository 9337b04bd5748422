// The four operations on an area's extended-description file
// ("%s%s.EXT" of datadir and the area's filename): find, append, delete and
// move an entry. Each opens the file for reading and writing, creating it
// empty when it is missing, reads it entry by entry (ext_stream.h: never the
// whole file into memory), and every change replaces the file whole and
// safely (see platform/safe_replace.h), so an interruption leaves the old or the new
// content, never a mixture.
#pragma once

#include "app/bbsdata/records.h"
#include "app/bbsdata/write_status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of the first sound entry for the padded name (damaged entries and
// one cut short by the end of the file never match), or nothing.
std::optional<std::string> ext_find(const config_record &config, std::string_view padded,
                                    const directory_record &area);

// As ext_find, the entry's name compared by padded form (same_padded_form),
// as the change dialog compares a record's name; *opened is false when the
// file could not be opened for reading and writing, or read.
std::optional<std::string> ext_find_same_file(const config_record &config, std::string_view name,
                                              const directory_record &area, bool *opened);

// Appends an entry for the padded name with `length` bytes of text behind
// the last readable entry (bytes after it that no walk can read as an entry
// are dropped, so that the new entry can be found).
write_status ext_append(const config_record &config, std::string_view padded, const char *text,
                        std::uint16_t length, const directory_record &area);

// Removes every entry of the padded name, and with them damaged entries and
// bytes at the end that are no entry. A file that needs no change is not
// written.
write_status ext_delete(const config_record &config, std::string_view padded, const directory_record &area);

// Deletes the name and appends a new entry for it in one replacement of the
// file, so that no interruption leaves the name without either the old or
// the new text. The result is that of ext_delete followed by ext_append.
write_status ext_replace(const config_record &config, std::string_view padded, const char *text,
                         std::uint16_t length, const directory_record &area);

// Moves the first sound entry of the name from area `source` of the table to
// the end of area `target`'s file, then deletes the name from the source's
// file. Entries are matched by padded form on both sides (an entry stored as
// "one.zip" is the record "ONE     .ZIP"'s) and the target's entry is written
// under the padded form, the name the moved record has there. When the
// source's file cannot be read, or the entry cannot be appended to the
// target, the source's file is left as it was. `copied` tells whether the
// target received the entry.
write_status ext_move(const config_record &config, std::string_view padded,
                      const directory_record *table, int source, int target,
                      bool *copied = nullptr);
