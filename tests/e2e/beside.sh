#!/usr/bin/env bash
# First one instance beside a stand-in for a BBS node that keeps a .dir file
# open: the sort waits in a box that names it, and Esc gives up.
# Then two instances of the program, X and Y, on one sample BBS, each in its own
# tmux session at 80 x 25. X stops in a dialog about a file of General
# Utilities; Y uploads a new file into that area (its record becomes record
# 1, so every record behind it moves); then X answers. X's change must reach
# the record the operator chose, and Y's record must stay:
#   - Delete Files: the second file tagged in the listing, Y's upload, then
#     Enter and "Only Remove From BBS Database";
#   - Change File Information, a new description for the second file;
#   - Delete Files after the chosen record was removed by Y: the box
#     "Changed By Another Program" and nothing removed;
#   - one instance alone: D from the delete choice box, the .dir file
#     changed from the shell (a record put in front; the chosen record
#     taken out), then the answer: the chosen record goes, or the box tells
#     that it is no longer there;
#   - Manage File Areas: X at the list of areas to delete, Y adds an area in
#     front, X deletes the second area it sees: Y's area stays, X's goes.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs"
g="$bbs/DATA/GENERAL.dir"
for f in NEWONE NEWTWO NEWTHREE; do echo "$f data" >"$bbs/FILES/UTILS/$f.ZIP"; done

# description_of FILE NAME: the description of the record of that name.
description_of() {
    local k
    for k in $(seq 1 "$(count_of "$1")"); do
        [ "$(text_at "$1" $((k * 144)) 12)" = "$2" ] && { text_at "$1" $((k * 144 + 13)) 60; return; }
    done
}
check() {  # check CONDITION-STATUS WHAT
    if [ "$1" = 0 ]; then ok; else bad "$2"; fi
}

# start_second NAME: a second instance in its own session (its own status
# files), leaving $session at the first.
start_second() {
    local first=$session
    mkdir -p "$work/$1"
    tm -f /dev/null new-session -d -s "$1" -x 80 -y 25 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
        sh "$work/pane.sh" "$work/$1" "$ambrel" "$bbs"
    session=$1
    wait_file "$work/$1/before" || bad "the second pane did not start"
    session=$first
}
# use NAME: the following pane, send and expect_* calls go to session NAME.
use() { session=$1; }

# Y: Upload Files into General Utilities, the file given by the mask.
y_uploads() {
    use Y
    expect_line 2 "║»Change File Information"
    send Home Down Down Down Down Down Down Down Down Enter
    expect_text "Pick Section To Upload Into"
    send Home Enter
    expect_text "Key File Mask / ESC To Abort / <CR> = *.*"
    send -l "$1"
    send Enter
    expect_text "into GENERAL"
    send Enter
    expect_text "Enter New Description:"
    send -l "Uploaded by Y"
    send Enter
    expect_line 10 "║»Upload Files"
}
y_leaves() {
    use Y
    send Escape
    wait_file "$work/Y/status" && ok || bad "Y did not end"
    tm kill-session -t Y
}

# --- Sort Files while another program has the .dir file open --------------
# A stand-in for a BBS node: a process that keeps GENERAL.dir open for
# writing. The sort waits in a box naming it and its user; Esc gives up and
# nothing is written. Once the other program has let go, the same sort is
# made.
sleep 600 <>"$g" &
holder=$!
cp "$g" "$work/general.before"
sort_general() {
    start X "$bbs"
    expect_line 2 "║»Change File Information"
    send Down Down Down Down Down Down Enter
    expect_text "Pick Sorting Order"
    send Enter
    expect_text "Pick Directory To Sort"
    send Home Enter
}
sort_general
expect_text "Waiting For DATA\\GENERAL.dir, In Use By sleep (pid $holder, user $(id -un))"
expect_text "ESC To Give Up"
send Escape
expect_text "File In Use: DATA\\GENERAL.dir"
expect_text "In Use By sleep (pid $holder, user $(id -un)); The File Was Left As It Was"
send Enter
expect_line 8 "║»Sort Files"
send Escape
finished 0
tm kill-session -t X
cmp -s "$g" "$work/general.before" && ok || bad "in use: GENERAL.dir was written"
kill "$holder"
wait "$holder" 2>/dev/null
sort_general
expect_line 8 "║»Sort Files"
send Escape
finished 0
tm kill-session -t X
cmp -s "$g" "$work/general.before" && bad "in use: GENERAL.dir was not sorted once let go" || ok
[ "$(names "$g" | head -1)" = "4DOS50  .ZIP" ] && ok || bad "in use: the first record after the sort is $(names "$g" | head -1)"

# --- Delete: X waits in the choice box for the second file ------------------
before=$(names "$g")
chosen=$(echo "$before" | sed -n 2p)
first=$(echo "$before" | sed -n 1p)
cp -a "$bbs/FILES/UTILS" "$work/utils.before"
start X "$bbs"
start_second Y
use X
expect_line 2 "║»Change File Information"
send Down Down Down Enter
expect_text "Select Section To Remove Files From"
send Home Enter
expect_text "General Utilities : 8 File(s)"
send Down Space
y_uploads NEWONE.ZIP
use X
send Enter
expect_text "File: $chosen"
expect_text "Only Remove From BBS Database"
send Down Enter
expect_line 5 "║»Delete Files"
send Escape
finished 0
tm kill-session -t X
y_leaves
after=$(names "$g")
[ "$(count_of "$g")" = 8 ] && ok || bad "delete: count $(count_of "$g"), expected 8"
echo "$after" | grep -qxF "$chosen" && bad "delete: the chosen $chosen is still there" || ok
echo "$after" | grep -qxF "$first" && ok || bad "delete: $first was removed instead"
echo "$after" | grep -qxF "NEWONE  .ZIP" && ok || bad "delete: Y's record is gone"
diff -r "$work/utils.before" "$bbs/FILES/UTILS" >/dev/null && ok || bad "delete: only the record was to go, a file changed"

# --- Change File Information: X types a description while Y uploads ---------
before=$(names "$g")
chosen=$(echo "$before" | sed -n 2p)
first=$(echo "$before" | sed -n 1p)
first_description=$(description_of "$g" "$first")
start X "$bbs"
start_second Y
use X
expect_line 2 "║»Change File Information"
send Enter
expect_text "Select Transfer Section"
send Home Enter
expect_text "General Utilities : 8 File(s)"
send Down Enter
expect_text "Change File Information Queue"
expect_text "Filename     : $chosen"
send Down Enter
expect_text "Enter New Description:"
y_uploads NEWTWO.ZIP
use X
send -l "Edited by X"
send Enter
expect_text "Description  : Edited by X"
send Escape
expect_text "General Utilities : 9 File(s)"
send Escape
expect_line 2 "║»Change File Information"
send Escape
finished 0
tm kill-session -t X
y_leaves
after=$(names "$g")
[ "$(count_of "$g")" = 9 ] && ok || bad "change: count $(count_of "$g"), expected 9"
[ "$(echo "$after" | grep -cxF "$chosen")" = 1 ] && ok || bad "change: $chosen is there $(echo "$after" | grep -cxF "$chosen") times"
[ "$(description_of "$g" "$chosen")" = "Edited by X" ] && ok || bad "change: $chosen reads \"$(description_of "$g" "$chosen")\""
[ "$(description_of "$g" "$first")" = "$first_description" ] && ok || bad "change: $first was overwritten"
echo "$after" | grep -qxF "NEWTWO  .ZIP" && ok || bad "change: Y's record is gone"
[ "$(description_of "$g" "NEWTWO  .ZIP")" = "Uploaded by Y" ] && ok || bad "change: Y's record was overwritten"

# --- Delete after the chosen record went meanwhile: told, nothing removed -----
# X waits in the choice box; Y deletes the same file's record first.
before=$(names "$g")
chosen=$(echo "$before" | sed -n 2p)
start X "$bbs"
start_second Y
use X
expect_line 2 "║»Change File Information"
send Down Down Down Enter
expect_text "Select Section To Remove Files From"
send Home Enter
expect_text "General Utilities : 9 File(s)"
send Down Space Enter
expect_text "Only Remove From BBS Database"
use Y
expect_line 2 "║»Change File Information"
send Down Down Down Enter
expect_text "Select Section To Remove Files From"
send Home Enter
expect_text "General Utilities : 9 File(s)"
send Down Space Enter
expect_text "Only Remove From BBS Database"
send Down Enter
expect_line 5 "║»Delete Files"
use X
send Down Enter
expect_text "Changed By Another Program: DATA\\GENERAL.dir"
send Enter
expect_line 5 "║»Delete Files"
send Escape
finished 0
tm kill-session -t X
y_leaves
[ "$(count_of "$g")" = 8 ] && ok || bad "gone: count $(count_of "$g"), expected 8 (one record removed, by Y)"
diff <(echo "$before" | grep -vxF "$chosen") <(names "$g") >/dev/null && ok || bad "gone: X removed another record"

# --- D from the choice box, the .dir file changed from the shell ------------
# finished, for a run whose shell wrote on the normal screen (so that the
# pane's first rows are the shell's): the status, the settings given back.
finished_after_shell() {
    wait_file "$work/status" && [ "$(cat "$work/status")" = "$1" ] && ok || bad "exit status, expected $1"
    wait_file "$work/after"
    cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed"
    expect_text "AFTER-RUN"
    [ "$(flag alternate_on)" = 0 ] && ok || bad "alternate screen still on"
}
# shell_changes_then_answer NEW-DIR-FILE: X tags the second file, starts the
# shell from its choice box, puts NEW-DIR-FILE in place of GENERAL.dir there
# and answers "Only Remove From BBS Database" back in the box.
shell_changes_then_answer() {
    start X "$bbs" COMSPEC=/bin/sh
    expect_line 2 "║»Change File Information"
    send Down Down Down Enter
    expect_text "Select Section To Remove Files From"
    send Home Enter
    expect_text "General Utilities : $(count_of "$g") File(s)"
    send Down Space Enter
    expect_text "Only Remove From BBS Database"
    send d
    expect_text "[AMBREL]"
    send -l "cp '$1' DATA/GENERAL.dir; exit"
    send Enter
    expect_text "Only Remove From BBS Database"
    send Down Enter
}
count=$(count_of "$g")
before=$(names "$g")
chosen=$(echo "$before" | sed -n 2p)
{ dd if="$g" bs=1 count=140 2>/dev/null; le32 $((count + 1)); dd if="$bbs/DATA/GAMES.dir" bs=144 skip=1 count=1 2>/dev/null
  dd if="$g" bs=144 skip=1 2>/dev/null; } >"$work/shifted.dir"
front=$(text_at "$work/shifted.dir" 144 12)
shell_changes_then_answer "$work/shifted.dir"
expect_line 5 "║»Delete Files"
send Escape
finished_after_shell 0
tm kill-session -t X
[ "$(count_of "$g")" = "$count" ] && ok || bad "shell: count $(count_of "$g"), expected $count"
diff <(printf '%s\n' "$front"; echo "$before" | grep -vxF "$chosen") <(names "$g") >/dev/null && ok ||
    bad "shell: not exactly the chosen $chosen removed: $(names "$g" | tr '\n' ,)"

before=$(names "$g")
chosen=$(echo "$before" | sed -n 2p)
count=$(count_of "$g")
{ dd if="$g" bs=1 count=140 2>/dev/null; le32 $((count - 1)); dd if="$g" bs=144 skip=1 count=1 2>/dev/null
  dd if="$g" bs=144 skip=3 2>/dev/null; } >"$work/without.dir"
shell_changes_then_answer "$work/without.dir"
expect_text "Changed By Another Program: DATA\\GENERAL.dir"
send Enter
expect_line 5 "║»Delete Files"
send Escape
finished_after_shell 0
tm kill-session -t X
cmp -s "$g" "$work/without.dir" && ok || bad "shell: the file changed from the shell was changed again"

# --- Manage File Areas: X deletes an area after Y added one in front --------
d="$bbs/DATA/dirs.dat"
areas_before=$(area_files "$d")
second=$(echo "$areas_before" | sed -n 2p)
start X "$bbs"
start_second Y
use X
expect_line 2 "║»Change File Information"
send Down Down Down Down Enter
expect_text "Manage File Areas"
send Down Enter
expect_text "Select Transfer Section To Delete"
use Y
expect_line 2 "║»Change File Information"
send Down Down Down Down Enter
expect_text "Manage File Areas"
send Home Enter
expect_text "Select Position To Insert Before"
send Home Enter
expect_text "Adding Here Shifts Callers' New-Scan Choices Of Every Area Behind It"
send Enter
expect_line 6 "║»Manage File Areas"
use X
send Down Enter
expect_text "Deleting This Shifts Callers' New-Scan Choices Of Every Area Behind It"
send Enter
expect_line 6 "║»Manage File Areas"
send Escape
finished 0
tm kill-session -t X
y_leaves
diff <(printf 'NONAME\n'; echo "$areas_before" | grep -vxF "$second") <(area_files "$d") >/dev/null && ok ||
    bad "areas: $(area_files "$d" | tr '\n' ,) (before: $(echo "$areas_before" | tr '\n' ,), $second to go)"

finish_counts
