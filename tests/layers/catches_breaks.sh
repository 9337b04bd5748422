#!/usr/bin/env bash
# Copies the program's code, breaks one rule of scripts/check-layers in the
# copy at a time, and expects the check to fail naming the broken line; the
# unbroken copy and the allowed forms pass.
set -u
src=$1
check=$src/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$src/app" "$src/charset" "$src/platform" "$src/window" "$work/tree/"
}

# expect_break WHAT FILE LINE: appends LINE to FILE in a fresh copy; the check
# must fail and name FILE.
expect_break() {
  fresh
  printf '%s\n' "$3" >>"$work/tree/$2"
  if out=$("$check" "$work/tree" 2>&1); then
    echo "not caught: $1 ($3 in $2)"
    failures=$((failures + 1))
  elif [[ $out != *"$2:"* ]]; then
    echo "caught without naming $2: $1"
    echo "$out"
    failures=$((failures + 1))
  fi
}

# expect_pass WHAT FILE LINE: the same, and the check must pass.
expect_pass() {
  fresh
  printf '%s\n' "$3" >>"$work/tree/$2"
  if ! out=$("$check" "$work/tree" 2>&1); then
    echo "wrongly refused: $1 ($3 in $2)"
    echo "$out"
    failures=$((failures + 1))
  fi
}

fresh
"$check" "$work/tree" >/dev/null || { echo "the unbroken copy fails"; failures=$((failures + 1)); }

expect_break "unlink in the application" app/fileops/move_copy.cpp 'void f(const char *p) { ::unlink(p); }'
expect_break "rename in the safe replacement" platform/safe_replace.cpp 'int g(const char *a, const char *b) { return rename(a, b); }'
expect_break "std::remove of a path" app/fileops/delete.cpp 'void h(const char *p) { std::remove(p); }'
expect_break "a raw write in the window library" window/text_printf.cpp 'void k(int fd) { write(fd, "x", 1); }'
expect_break "mkdtemp beside the child programs" platform/child.cpp 'char *m(char *t) { return mkdtemp(t); }'
expect_break "a symlink check in the path resolver" platform/path.cpp 'int n(const char *p, struct stat *s) { return lstat(p, s); }'
expect_break "fopen for writing" platform/system.cpp 'void o() { std::fopen("x", "w"); }'
expect_break "a marked write where no marker counts" platform/file.cpp 'void q(int fd) { write(fd, "x", 1); }  // not-a-disk-change: the terminal'
expect_break "stat in the application" app/fileops/move_copy.cpp 'bool u(const char *p) { struct stat st; return ::stat(p, &st) == 0; }'
expect_break "getenv in the window library" window/text_printf.cpp 'const char *v() { return std::getenv("X"); }'
expect_break "a file header in the application" app/fileops/move.cpp '#include <sys/stat.h>'
expect_break "std::filesystem in the application" app/bbsdata/names.cpp 'namespace fs = std::filesystem;'
expect_break "a file stream in platform" platform/system.cpp '#include <fstream>'
expect_break "std::filesystem in platform" platform/path.cpp 'void y() { std::filesystem::remove("x"); }'
expect_break "bbsdata includes a dialog" app/bbsdata/names.cpp '#include "app/dialogs/message_box.h"'
expect_break "bbsdata includes fileops" app/bbsdata/names.cpp '#include "app/fileops/move.h"'
expect_break "bbsdata includes the window library" app/bbsdata/names.cpp '#include "window/window.h"'
expect_break "the formats include the journal" app/bbsdata/names.cpp '#include "app/journal/journal.h"'
expect_break "the formats include a change" app/bbsdata/records.cpp '#include "app/change/change_plan.h"'
expect_break "the journal includes a change" app/journal/journal.cpp '#include "app/change/change_apply.h"'
expect_break "a change includes fileops, a room above it" app/change/change_plan.cpp '#include "app/fileops/upload.h"'
expect_break "dialogs include fileops, added after them" app/dialogs/notice.cpp '#include "app/fileops/move.h"'
expect_break "the master list writer includes a dialog" app/reports/master_list.cpp '#include "app/dialogs/notice.h"'
expect_break "the archivers include the device layer" app/archivers/desc_extract.cpp '#include "window/device/device.h"'
expect_break "the command line includes the window library" app/cli/cmd_files.cpp '#include "window/window.h"'
expect_break "the command line includes the device layer" app/cli/utf8_text.cpp '#include "window/device/device.h"'
expect_break "the command line includes a dialog" app/cli/cmd_files.cpp '#include "app/dialogs/pick_list.h"'
expect_break "the command line includes a menu report" app/cli/cmd_export_master.cpp '#include "app/menu_reports/report_by_dates.h"'
expect_break "the command line includes fileops" app/cli/cmd_upload.cpp '#include "app/fileops/upload.h"'
expect_break "the command line includes areas" app/cli/cmd_areas.cpp '#include "app/areas/manage_areas.h"'
expect_break "the command line includes the frame" app/cli/program.cpp '#include "app/frame/operations.h"'
fresh
mkdir -p "$work/tree/app/stray"
printf '%s\n' 'int stray;' >"$work/tree/app/stray/stray.cpp"
if out=$("$check" "$work/tree" 2>&1) || [[ $out != *"app/stray is not added"* ]]; then
  echo "not caught: a room app/CMakeLists.txt does not add"
  failures=$((failures + 1))
fi
expect_break "the window library includes app" window/text_printf.cpp '#include "app/bbsdata/records.h"'
expect_break "platform includes app" platform/file.cpp '#include "app/bbsdata/records.h"'
expect_break "platform includes the window library" platform/file.cpp '#include "window/device/device.h"'
expect_break "the device layer includes the window library" window/device/video.cpp '#include "window/window.h"'
expect_break "the device layer includes platform" window/device/video.cpp '#include "platform/file.h"'
expect_break "the character table includes the device layer" charset/cp437.cpp '#include "window/device/device.h"'
expect_break "the character table includes platform" charset/cp437.cpp '#include "platform/file.h"'
expect_break "the character table includes app" charset/cp437.h '#include "app/bbsdata/records.h"'
expect_break "getenv in the character table" charset/cp437.cpp 'const char *v() { return std::getenv("X"); }'

expect_pass "a marked write to the terminal in the device layer" window/device/video.cpp 'void w(int fd) { (void)!write(fd, "x", 1); }  // not-a-disk-change: the terminal'
expect_pass "a member named write" app/fileops/move_copy.cpp 'void r(pf_replacement &out) { out.write("x", 1); }'
expect_pass "a call named in a comment" app/fileops/move_copy.cpp '// unlink(2) is made by the gate'
expect_pass "a reader's own read" app/bbsdata/names.cpp 'void x(dir_reader &r, file_record &f) { r.next(f); r.read(f); }'
expect_pass "fopen for reading" platform/system.cpp 'void s() { std::fopen("/proc/meminfo", "r"); }'
expect_pass "a change includes the journal below it" app/change/change_plan.cpp '#include "app/journal/journal.h"'
expect_pass "the command line includes the master list writer" app/cli/cmd_files.cpp '#include "app/reports/master_list.h"'
expect_pass "the command line includes the archivers" app/cli/cmd_files.cpp '#include "app/archivers/upload_desc.h"'
expect_pass "the command line includes the character table" app/cli/cmd_files.cpp '#include "charset/cp437.h"'
expect_pass "the device layer includes the character table" window/device/video.cpp '#include "charset/cp437.h"'
expect_pass "the gate itself" platform/write_gate.cpp 'int t(const char *p) { return ::unlink(p); }'

if [ $failures -gt 0 ]; then
  echo "$failures case(s) wrong"
  exit 1
fi
echo "every break caught, every allowed form passed"
