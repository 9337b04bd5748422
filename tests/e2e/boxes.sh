#!/usr/bin/env bash
# The full screen's boxes on a sample BBS in tmux at 80 x 25:
#   - a download file named by path shows its plain name in the DOS form
#     (FILES\UTILS\SPEEDUP.ZIP for the record "SPEEDUP .ZIP" of the file
#     speedup.zip), in the waiting box and in the box after it;
#   - while another process holds the data directory's lock (its lock file), the waiting box
#     "Waiting For DATA\GENERAL.dir, Locked By ..." comes at once and Esc
#     gives up; nothing is written;
#   - a damaged .EXT (longer than any area's) is told by Upload Files and
#     Change File Information as soon as the area is chosen, before any
#     question.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs"
g="$bbs/DATA/GENERAL.dir"
cp "$g" "$work/general.before"

to_menu_item() {  # to_menu_item DOWNS: the menu item that many rows below the first
    start X "$bbs"
    expect_line 2 "║»Change File Information"
    local k
    for k in $(seq 1 "$1"); do send Down; done
    send Enter
}

# --- A download file in use: its path in the DOS form, the plain name ------
row=$(names "$g" | grep -nxF "SPEEDUP .ZIP" | cut -d: -f1)
[ -n "$row" ] && ok || bad "no record SPEEDUP .ZIP in GENERAL"
sleep 600 <>"$bbs/FILES/UTILS/speedup.zip" >/dev/null 2>&1 &  # a writer of the file
holder=$!
to_menu_item 3  # Delete Files
expect_text "Select Section To Remove Files From"
send Home Enter
expect_text "General Utilities : 8 File(s)"
for _ in $(seq 2 "$row"); do send Down; done
send Space Enter
expect_text "Remove From BBS Database and Delete File From Disk"
send Enter
# Longer than the box is wide: who holds it goes on the row below.
expect_text "Waiting For FILES\\UTILS\\SPEEDUP.ZIP,"
expect_text "In Use By sleep (pid $holder, user $(id -un))"
expect_text "ESC To Give Up"
send Escape
expect_text "File In Use: FILES\\UTILS\\SPEEDUP.ZIP"
expect_text "In Use By sleep (pid $holder, user $(id -un)); The File Was Not Deleted"
pane | grep -qF "SPEEDUP .ZIP" && bad "a padded name is shown in a path" || ok
send Enter
expect_line 5 "║»Delete Files"
send Escape
finished 0
tm kill-session -t X
kill "$holder"
wait "$holder" 2>/dev/null
[ -f "$bbs/FILES/UTILS/speedup.zip" ] && ok || bad "the file in use was deleted"
cp "$g" "$work/general.before"

# --- The lock another process holds: the box at once, Esc gives up ---------
if command -v flock >/dev/null; then
    flock -x "$bbs/DATA/.ambrel-lock" sleep 600 </dev/null >/dev/null 2>&1 &
    locker=$!
    to_menu_item 6  # Sort Files
    expect_text "Pick Sorting Order"
    send Enter
    expect_text "Pick Directory To Sort"
    send Home Enter
    expect_text "Waiting For DATA\\GENERAL.dir, Locked By flock (pid $locker, user $(id -un))"
    expect_text "ESC To Give Up"
    send Escape
    expect_text "Could Not Lock File: DATA\\GENERAL.dir"
    expect_text "Locked By flock (pid $locker, user $(id -un)); The File Was Left As It Was"
    send Enter
    expect_line 8 "║»Sort Files"
    send Escape
    finished 0
    tm kill-session -t X
    kill $(pgrep -P "$locker") "$locker" 2>/dev/null
    wait "$locker" 2>/dev/null
    cmp -s "$g" "$work/general.before" && ok || bad "locked: GENERAL.dir was written"
else
    echo "flock is not installed: the lock wait is not tried"
fi

# --- A damaged .EXT: told when the area is chosen, before any question -----
ext="$bbs/DATA/GENERAL.EXT"
cp "$ext" "$work/ext.before"
truncate -s 700M "$ext"
to_menu_item 8  # Upload Files
expect_text "Pick Section To Upload Into"
send Home Enter
expect_text "File Damaged: DATA\\GENERAL.EXT"
pane | grep -qF "Key File Mask" && bad "upload: the mask was asked before the damage was told" || ok
send Enter
expect_line 10 "║»Upload Files"
send Escape
finished 0
tm kill-session -t X

to_menu_item 0  # Change File Information
expect_text "Select Transfer Section"
send Home Enter
expect_text "File Damaged: DATA\\GENERAL.EXT"
pane | grep -qF "Change File Information Queue" && bad "change info: a field was asked first" || ok
send Enter
expect_text "Select Transfer Section"
send Escape
expect_line 2 "║»Change File Information"
send Escape
finished 0
tm kill-session -t X
cmp -s "$g" "$work/general.before" && ok || bad "damaged: GENERAL.dir was written"
[ "$(stat -c %s "$ext")" = $((700 * 1024 * 1024)) ] && ok || bad "damaged: GENERAL.EXT was written"

finish_counts
