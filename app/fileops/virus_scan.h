// The virus scan: the tagged archives of an area, each unpacked into a
// private directory of its own under temp_dir and checked by the scanner
// there; only that directory is emptied and removed afterwards.
//
// The scanner's command line is "SCAN /NOMEM *.*" unless the environment
// variable AMBREL_SCAN gives another one (for instance "clamscan -r ."); it
// runs through /bin/sh -c in the directory that holds the unpacked files and
// is given no name. The extract command is run as a program (its template
// filled into words, no shell), the archive's path as %1.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The scanner's command line.
std::string scanner_command();

// Main-menu item Virus Scan Files: an area list, then the area's file listing
// with tagging; Enter scans the tagged files in the order they were tagged
// (a key pressed meanwhile stops after the current file), Del goes back to
// the area list, Esc ends. After the scan the viewer shows what the scanner
// printed for each scanned archive, under a line with the archive's name
// and the verdict its exit status gives (scan_verdict).
void virus_scan(const config_record &config, const directory_record *areas, int16_t area_count);

// The verdict line's text for the scanner's exit status: 0 no virus found,
// 1 a virus found, anything else an error of the scanner (-1: it could not
// be started).
std::string scan_verdict(int status);

// Scans one file of an area (its stored name): for every archiver entry that
// serves its extension, a private directory is made under temp_dir, the
// extract command (the archive's path as %1) and then the scanner run there
// with the terminal handed over, and the directory is removed with everything
// in it. The scanner's standard output is appended to report (when not null)
// under the line "NAME: VERDICT", and an empty line after it. When temp_dir
// gives no private directory, a message says the file is skipped and nothing
// runs. An absent file or one without "." is passed over. True when the
// scanner ran.
bool scan_file(const config_record &config, std::string_view name, const directory_record *areas, int16_t area,
               std::FILE *report = nullptr);
