// The bad directory: a TIC that cannot be tossed is moved there with its
// file, beside a text file NAME.reason (NAME the TIC's name) that tells why.
// Nothing is deleted. The reason is written first and the TIC moved last,
// so a move cut short is found again (the TIC still in its inbound, its
// reason already there) and finished by the next run.
#pragma once

#include <optional>
#include <string>

// bad_dir/NAME.reason.
std::string reason_path(const std::string &bad_dir, const std::string &tic_name);

// The reason of a move into the bad directory that an earlier run began for
// the TIC `tic_name` and did not finish; nothing when there is none.
std::optional<std::string> half_moved_reason(const std::string &bad_dir, const std::string &tic_name);

// Moves the TIC `tic_name` of `dir` and its file `payload` (when it is
// there) into the bad directory, made when missing, with the reason file.
// False when something could not be moved or a file of the name already
// stands in the bad directory (then what was not moved stays where it was).
bool move_into_bad(const std::string &bad_dir, const std::string &dir, const std::string &tic_name,
                   const std::optional<std::string> &payload, const std::string &reason, const std::string &detail);

// Writes the reason file of a TIC in the bad directory anew (after a retry
// that failed again).
bool rewrite_reason(const std::string &bad_dir, const std::string &tic_name, const std::string &reason,
                    const std::string &detail);
