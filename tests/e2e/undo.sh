#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on a freshly generated sample BBS:
# Change File Information (a new description), then Delete Files with the
# file deleted from disk; each menu operation is one entry of the journal.
# Then ambrelutil lists them and takes both back: every BBS file and
# download file is byte for byte, and with its mode, as before.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs ambrelutil -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs"
cp -a "$bbs" "$work/original"
# Every file with its mode and size, the journal left out.
# The lock files a change leaves (.ambrel-lock) are the program's own and stay.
listing() { (cd "$1" && find . -path ./DATA/.ambrel-journal -prune -o ! -name .ambrel-lock -printf '%P %y %m %s\n' | LC_ALL=C sort); }

# --- Change File Information: a new description ------------------------------
start change "$bbs"
expect_line 2 "║»Change File Information"
send Enter
expect_text "Select Transfer Section"
send Enter                     # General Utilities
expect_text "General Utilities : 8 File(s)"
send Down Enter                # its second file
expect_text " Times D/L    : "
send Down Enter                # the description
expect_text "Enter New Description:"
send -l "Edited in a terminal"
send Enter
expect_text "Description  : Edited in a terminal"
send Escape
expect_text "General Utilities : 8 File(s)"
send Escape
expect_line 2 "║»Change File Information"
send Escape
finished 0

# --- Delete Files: the first file of Games & Amusements, from disk too -------
start delete "$bbs"
expect_line 2 "║»Change File Information"
send Down Down Down Enter
expect_text "Select Section To Remove Files From"
send Home Down Enter           # Games & Amusements
expect_text "Games & Amusements : 6 File(s)"
send Space Enter               # its first file, tagged
expect_text "Only Remove From BBS Database"
send Enter                     # the first choice: the file goes from disk too
expect_line 5 "║»Delete Files"
send Escape
finished 0

[ "$(listing "$work/original")" != "$(listing "$bbs")" ] && ok || bad "the operations changed nothing"
files_before=$(cd "$work/original/FILES" && find . -type f | wc -l)
files_after=$(cd "$bbs/FILES" && find . -type f | wc -l)
[ "$files_after" = $((files_before - 1)) ] && ok || bad "expected one download file fewer: $files_before -> $files_after"

# --- The journal and undo ------------------------------------------------------
history=$("$ambrelutil" --bbs "$bbs" history)
[ "$(wc -l <<<"$history")" = 2 ] && ok || bad "history: expected 2 entries:"$'\n'"$history"
grep -q '^   2  .*  Delete Files  areas: Games & Amusements  files: ' <<<"$history" && ok || bad "history:"$'\n'"$history"
grep -q '^   1  .*  Change File Information  areas: General Utilities  files: 1' <<<"$history" && ok ||
    bad "history:"$'\n'"$history"

dry=$("$ambrelutil" --bbs "$bbs" undo 1 --dry-run)
grep -q '^would restore .*/FILES/' <<<"$dry" && ok || bad "undo --dry-run:"$'\n'"$dry"
[ "$(listing "$work/original")" != "$(listing "$bbs")" ] && ok || bad "the dry run changed the BBS"

out=$("$ambrelutil" --bbs "$bbs" undo 1 2>&1) && ok || bad "undo 1 failed: $out"
grep -q '^undone entries 2, 1; recorded as entry 3$' <<<"$out" && ok || bad "undo 1:"$'\n'"$out"
[ "$(listing "$work/original")" = "$(listing "$bbs")" ] && ok ||
    bad "modes or sizes differ after undo:"$'\n'"$(diff <(listing "$work/original") <(listing "$bbs"))"
diff -r --exclude=.ambrel-journal --exclude=.ambrel-lock "$work/original" "$bbs" >/dev/null && ok ||
    bad "bytes differ after undo: $(diff -rq --exclude=.ambrel-journal --exclude=.ambrel-lock "$work/original" "$bbs" | head -3)"

finish_counts
