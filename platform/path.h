// The path resolver: turns a path as the BBS files hold it (DOS form) into a
// path of the host file system. Every path formed from BBS data, and
// CONFIG.DAT itself, goes through here before it is opened.
//
//  - "\" separates directories, like "/".
//  - A leading drive "X:" is replaced by the host directory named in the
//    environment variable AMBREL_DRIVE_X (X in upper case, so "c:" and "C:"
//    are one drive). An unmapped drive resolves to nothing.
//  - A path without a drive and without a leading separator is relative to
//    the current directory; one with a leading separator is a host absolute
//    path.
//  - A component in padded form (12 characters with "." at the ninth) is
//    turned back into the plain name: blanks dropped, the dot dropped when
//    the extension is blank. A padded name that is all blanks names nothing.
//  - DOS ignores letter case: each component is looked up exactly first, then
//    without regard to ASCII case in its directory (the byte-wise smallest of
//    several matches wins). A component that is not found keeps the name as
//    formed, so creating a file takes an existing entry of any case, else the
//    name as given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The host path for a BBS path, or nothing when the path cannot name a file
// (unmapped drive, blank padded name). An empty text resolves to ".".
std::optional<std::string> pf_resolve_path(std::string_view bbs_path);

// A padded name turned back into the plain one ("FILE    .ZIP" -> "FILE.ZIP",
// "README  .   " -> "README"); any other text is returned unchanged.
std::string pf_plain_name(std::string_view component);

// ASCII upper case of a name (bytes from 0x80 up stay as they are).
std::string pf_upper(std::string_view text);

// True when a and b are equal without regard to ASCII letter case.
bool pf_same_ignoring_case(std::string_view a, std::string_view b);

// The path that leads from the host directory from_dir to the host path to,
// both absolute, by their names alone ("." and ".." taken out, repeated
// separators as one; links are not looked at): "../FILES/UTILS" from
// "/bbs/web" to "/bbs/FILES/UTILS". "." when they are the same.
std::string pf_relative_host_path(std::string_view from_dir, std::string_view to);
