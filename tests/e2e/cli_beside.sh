#!/usr/bin/env bash
# ambrelutil beside the full-screen program on one sample BBS (tmux at
# 80 x 25), each a process of its own:
#   - X, the full screen, stops in Delete Files with the second file of
#     General Utilities tagged; ambrelutil uploads 40 files into that area
#     (their records go in front, every record behind them moves); then X
#     removes its tagged file: the file it tagged goes, the 40 stay;
#   - X uploads a file into General Utilities while ambrelutil uploads ten
#     batches of 30 files into the same area: every one of the 301 records
#     is there, the area's count is right, and ambrelutil check finds no
#     damage; the journal holds one entry for each change of either.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs ambrelutil -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs"
g="$bbs/DATA/GENERAL.dir"

# new_files PREFIX N: N new files PREFIX0001.ZIP ... in General Utilities.
new_files() {
    local k
    for k in $(seq 1 "$2"); do printf '%s data %s\n' "$1" "$k" >"$bbs/FILES/UTILS/$(printf '%s%04d.ZIP' "$1" "$k")"; done
}
util() { "$ambrelutil" --bbs "$bbs" "$@"; }

# --- X in Delete Files while ambrelutil uploads into the area -----------------
before=$(names "$g")
chosen=$(echo "$before" | sed -n 2p)
first=$(echo "$before" | sed -n 1p)
new_files A 40
start X "$bbs"
expect_line 2 "║»Change File Information"
send Down Down Down Enter
expect_text "Select Section To Remove Files From"
send Home Enter
expect_text "General Utilities : 8 File(s)"
send Down Space                               # the second file tagged
out=$(util upload 1 --mask 'A*.ZIP' --description "From the file echo" 2>&1) && ok || bad "upload failed: $out"
grep -q '^added 40 files to 1 areas, 0 skipped, 0 duplicates, 0 failed$' <<<"$out" && ok || bad "upload: $out"
send Enter
expect_text "File: $chosen"
expect_text "Only Remove From BBS Database"
send Down Enter
expect_line 5 "║»Delete Files"
after=$(names "$g")
[ "$(count_of "$g")" = 47 ] && ok || bad "delete: count $(count_of "$g"), expected 47"
echo "$after" | grep -qxF "$chosen" && bad "delete: the tagged $chosen is still there" || ok
echo "$after" | grep -qxF "$first" && ok || bad "delete: $first was removed instead"
[ "$(echo "$after" | grep -c '^A00[0-9][0-9] *\.ZIP$')" = 40 ] && ok || bad "delete: the uploaded records are not all there"

# --- X uploads while ambrelutil uploads ten batches ---------------------------
for b in 0 1 2 3 4 5 6 7 8 9; do new_files "B$b" 30; done
echo "X data" >"$bbs/FILES/UTILS/XFILE.ZIP"
send Home Down Down Down Down Down Down Down Down Enter
expect_text "Pick Section To Upload Into"
send Home Enter
expect_text "Key File Mask / ESC To Abort / <CR> = *.*"
send -l "XFILE.ZIP"
send Enter
expect_text "into GENERAL"
send Enter
expect_text "Enter New Description:"
send -l "Uploaded at the screen"
(
    for b in 0 1 2 3 4 5 6 7 8 9; do
        util upload 1 --mask "B$b*.ZIP" --description "Batch $b" >>"$work/batches.out" 2>&1 || echo "batch $b failed" >>"$work/batches.out"
    done
    echo done >"$work/batches.done"
) &
sleep 0.05
send Enter
expect_line 10 "║»Upload Files"
wait_file "$work/batches.done" || bad "the batches did not end"
wait
grep -q '^batch [0-9] failed$' "$work/batches.out" && bad "a batch failed: $(grep -v '^added: ' "$work/batches.out")" || ok
[ "$(grep -c '^added 30 files to 1 areas, 0 skipped, 0 duplicates, 0 failed$' "$work/batches.out")" = 10 ] && ok ||
    bad "batches: $(grep -v '^added: ' "$work/batches.out")"
send Escape
finished 0
tm kill-session -t X

after=$(names "$g")
[ "$(count_of "$g")" = 348 ] && ok || bad "count $(count_of "$g"), expected 348"
[ "$(echo "$after" | grep -c '^B[0-9]00[0-9][0-9] *\.ZIP$')" = 300 ] && ok || bad "not every batch record is there"
echo "$after" | grep -qxF "XFILE   .ZIP" && ok || bad "the screen's upload is gone"
[ "$(echo "$after" | sort | uniq -d)" = "" ] && ok || bad "a name is recorded twice: $(echo "$after" | sort | uniq -d | head -3)"
check=$(util check 1 --json)
grep -q '"problem":"dir_\|"problem":"ext_\|"problem":"flag_' <<<"$check" && bad "check finds damage: $check" || ok
# The journal: the delete, the first upload, the ten batches and the
# screen's upload, each one entry.
[ "$(util history | wc -l)" = 13 ] && ok || bad "history:"$'\n'"$(util history)"

finish_counts
