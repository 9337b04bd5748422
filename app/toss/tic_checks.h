// The decisions on one announced file, each a function of plain inputs:
// whether its names stay in their directory, its password, the state of its
// payload, whether it is addressed to us, the names it is stored under and
// its description. The toss (toss_run.h) gathers the inputs from the disk.
#pragma once

#include "app/archive_desc/desc_map.h"
#include "app/toss/tic_file.h"
#include "app/toss/toss_config.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What becomes of a TIC.
enum class tic_verdict {
    toss,        // its file goes into its area
    held,        // left as it is for a later run
    bad,         // moved with its file into the bad directory, with the reason
    not_for_us,  // addressed to another system: left alone
};

struct tic_decision {
    tic_verdict verdict = tic_verdict::toss;
    std::string reason;  // held and bad: a word (missing, crc, name, ...); held may add words after it
};

// A name a TIC gives (File, Lfile, Replaces) that may be looked up in the
// TIC's own directory or an area's: not empty, no "/", "\" or ":", no "..",
// no control byte, not "." alone.
bool contained_tic_name(std::string_view name);

// The password check of a TIC that arrived in a secure inbound or not: a
// link with a password set must give it (case-blind); from an inbound that
// is not secure only a link with a password set is taken.
bool password_accepted(const toss_config &config, const tic_file &tic, bool secure_inbound);

// Whether a To line names one of our addresses, or no system at all: its
// last word that holds ":" or "/" is the address, compared case-blind with
// a "@domain" and a ".0" point left off.
bool addressed_to_us(const toss_config &config, std::string_view to);

// What was found of the payload in the TIC's directory.
struct payload_facts {
    bool found = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;           // seconds since 1970
    std::optional<std::uint32_t> crc;    // read only when the size is full
};

// A file smaller than its Size and changed within this many seconds is
// taken as still arriving.
constexpr std::int64_t arriving_seconds = 600;

// Whether the payload must be read for its CRC: it is there, and at its
// full size (or the TIC gives none).
bool payload_needs_crc(const tic_file &tic, const payload_facts &facts);

// The payload's state at `now`, for a TIC last changed at `tic_time`:
// missing is held until the hold time has passed since the TIC came, then
// bad (missing); still arriving is held; a Size 0 with a CRC that is not 0
// or the reverse, a size that is not Size, a CRC that is not Crc are bad
// (size, crc). A toss verdict when all holds.
tic_decision judge_payload(const tic_file &tic, const payload_facts &facts, std::int64_t now, std::int64_t tic_time,
                           std::uint32_t hold_seconds);

// The name a file is stored under, and the long name that opens its
// extended description (empty when none).
struct stored_names {
    std::string name;
    std::string long_name;
};

// The stored name of a TIC's file: its File when that is a DOS 8.3 name,
// else a unique alias of it (LONGNA~1.ZIP, ~2, ... up to ~99) that `taken`
// (asked with a plain upper-case name) says is free. The long name is the
// Lfile (or a long File) unless it is the stored name in another case.
// Nothing when no alias is free.
std::optional<stored_names> choose_names(const tic_file &tic, const std::function<bool(const std::string &)> &taken);

// The alias `n` (1 to 99) of a long name: LONGNA~1.ZIP.
std::string short_alias(std::string_view long_name, int n);

// The record's description and .EXT text of a TIC's file: with
// description = diz and `diz` given, the archive's; else Desc (cut at a
// word boundary, the rest opening the extended description) and the Ldesc
// lines (an Ldesc equal to the Desc dropped); none: the echo's
// no_description text. A long name comes first in the extended lines. Lines
// are wrapped at ext_line_chars, at most ext_max_lines, each ending CR LF.
desc_fields tic_description(const tic_file &tic, const toss_echo &echo, const std::optional<desc_fields> &diz,
                            const std::string &long_name);
