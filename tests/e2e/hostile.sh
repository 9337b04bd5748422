#!/usr/bin/env bash
# The program itself in tmux at 80 x 25 on a sample BBS made hostile: a
# .dir counting more records than it holds, an empty .dir, an .EXT cut inside an
# entry header, area names with CP437 bytes and printf conversions, and a
# download file named with shell metacharacters viewed as an archive. The
# run must show the damaged areas, end normally, give the terminal back,
# run no command made of a name and leave every BBS file as it was.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs"
data="$bbs/DATA"
# patch FILE OFFSET BYTES...: overwrites bytes in place.
patch() {
    local f=$1 off=$2
    shift 2
    printf "$@" | dd of="$f" bs=1 seek="$off" conv=notrunc 2>/dev/null
}
patch "$data/GENERAL.dir" 140 '\100\0\0\0'                # count 64, 8 records there
: >"$data/GAMES.dir"                                      # an empty .dir
printf 'SHORT' >"$data/GENERAL.EXT"                        # a header cut short
patch "$data/dirs.dat" $((2 * 141)) '\260\261\262 %%s%%n%%x Code\0'  # area 3's name
# The first record names a file whose name a shell would run.
mark="$work/pwned"
mkdir -p "$work/bin"
printf '#!/bin/sh\necho ran >>"%s"\n' "$mark" >"$work/bin/pwn"
chmod 755 "$work/bin/pwn"
patch "$data/GENERAL.dir" 144 '$(PWN).ZIP\0'
# The archiver of .ZIP files (the first) lists by printing the file.
patch "$bbs/CONFIG.DAT" $((4811 + 68)) 'cat %%1\0'

# The area's download directory, from its path in dirs.dat.
zipdir="$bbs/$(dd if="$data/dirs.dat" bs=1 skip=50 count=81 2>/dev/null | tr '\0' '\n' | head -1 | sed 's:\\:/:g')"
printf 'archive text\n' >"$zipdir/\$(pwn).zip"
cp -a "$bbs" "$work/bbs.before"

start hostile "$bbs" "PATH=$work/bin:/usr/bin:/bin"
expect_text "Select Menu: F1 = HELP"
send Enter
expect_text "Select Transfer Section"
expect_text "%s%n%x Code"                 # the name's conversions shown as text
send Enter                                # General Utilities, counting 64
expect_text "General Utilities : "
expect_text "\$(PWN).ZIP"
send v
expect_text "archive text"                # the listing command got the file as one word
send Escape
expect_gone "List Archive Contents"
send End PPage
sleep 0.2
send Escape
expect_text "Select Menu: F1 = HELP"
send Enter
expect_text "Select Transfer Section"
send Down Enter                           # Games, an empty .dir
expect_text "No Files In Directory"
send Enter
expect_gone "No Files In Directory"
send Escape
expect_text "Select Menu: F1 = HELP"
sleep 0.2
send Escape
finished 0
[ -e "$mark" ] && bad "a file name ran as a command" || ok
diff -r -q "$work/bbs.before" "$bbs" >/dev/null && ok || bad "files changed: $(diff -r -q "$work/bbs.before" "$bbs" | head -3)"
finish_counts
