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
//
// Beside it, the arithmetic on host paths that the program does by text
// alone (nothing is looked up on disk): joining, the directory a path is
// in, the normal form and one path relative to another.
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

// A BBS path as the program names it to the operator, in the DOS form the
// sysop knows: "\" between the parts, the directories (and drive) in upper
// case, every padded name turned back into the plain one. The file's own
// name keeps its case, as the BBS files and the program form it:
// "files/utils/Y       .ZIP" is "FILES\UTILS\Y.ZIP", "data/UTILS.dir" is
// "DATA\UTILS.dir", "files/new/" is "FILES\NEW\".
std::string pf_dos_form(std::string_view bbs_path);

// ASCII upper case of a name (bytes from 0x80 up stay as they are).
std::string pf_upper(std::string_view text);

// True when a and b are equal without regard to ASCII letter case.
bool pf_same_ignoring_case(std::string_view a, std::string_view b);

// ---- Host paths as text ----

// `name` behind the directory `dir` with one separator between them; `name`
// alone when `dir` is "".
std::string pf_join_path(std::string_view dir, std::string_view name);

// The directory a host path is in: "." for a name without a directory, "/"
// for an entry of the root.
std::string pf_parent_dir(std::string_view host_path);

// An absolute host path without "." and ".." components (a ".." above the
// root is dropped), doubled separators or a trailing one:
// "/srv//bbs/./DATA/../x" is "/srv/bbs/x". The result always begins with "/".
std::string pf_normal_path(std::string_view absolute_path);

// The path that leads from the directory `base` to `path` (both absolute,
// taken in normal form): "../FILES/A/x" for "/srv/FILES/A/x" from
// "/srv/DATA"; "." for the directory itself.
std::string pf_relative_path(std::string_view path, std::string_view base);
