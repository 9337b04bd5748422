// A TIC file: the text file a mailer drops beside a file it received from a
// file echo, one keyword per line, a blank, the value (FSC-0087). Read
// tolerantly: keywords in any case and order, CR LF or LF, a trailing
// Ctrl-Z, lines of any length, CP437 bytes kept as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct tic_file {
    std::string area;      // the echo tag
    std::string file;      // the name the file arrived under
    std::string lfile;     // Lfile or Fullname: the long name; empty when none
    std::string desc;      // the first Desc; later Desc lines continue it
    std::vector<std::string> ldesc;  // Ldesc lines, as they are (blank ones too)
    std::optional<std::uint32_t> crc;   // CRC-32
    std::optional<std::uint64_t> size;
    std::string sha256;    // hex as given; empty when none
    std::string replaces;  // a DOS mask; empty when none
    std::string origin, from, to, pw, date, created, magic;
    std::vector<std::string> path;    // Path lines in order
    std::vector<std::string> seenby;  // Seenby lines in order
};

enum class tic_problem {
    none,
    no_area,      // no Area line
    no_file,      // no File line
    two_files,    // two different File values
    bad_number,   // a Crc or Size that is no number
};

struct tic_reading {
    tic_file tic;
    tic_problem problem = tic_problem::none;
    bool ok() const { return problem == tic_problem::none; }
};

// Reads a TIC file's bytes. Values are right-trimmed (blanks, tabs, CR);
// Ldesc values are kept as they are but for the line end. Keywords it does
// not know are passed over.
tic_reading read_tic(std::string_view bytes);

// A value of decimal digits only (Size, a Date or Path time), of at most 19
// digits; nothing otherwise.
std::optional<std::uint64_t> tic_number(std::string_view s);

// The text of a problem, as the reason of a bad TIC ("no Area line").
const char *tic_problem_text(tic_problem p);
