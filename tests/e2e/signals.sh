#!/usr/bin/env bash
# Sends SIGTERM, SIGHUP and SIGINT to the program running in tmux at 80 x 25
# and checks after each that the terminal was given back (the pane's stty
# settings as before, the alternate screen left, the cursor shown) and that
# the run ended by that signal. In the middle of Sort Files(ALL) over a large
# sample BBS every .dir file must be either its old image or the sorted one,
# whole, with no file left beside the BBS files that the BBS could read.
# Exit 77 (skipped) only when tmux is not installed.
set -u
# The data directory is compared with its state before as it is; the
# journal of undo, a directory of its own there, is tested by crash_tests.
export AMBREL_JOURNAL=off
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

small="$work/small"
sample_bbs "$small"
cp -a "$small" "$work/small.before"

signal_number() { kill -l "$1"; }

# hit SIGNAL: sends SIGNAL to the program, which must end by it and give the
# terminal back.
hit() {
    local pid
    pid=$(program_pid) || { bad "no program process"; return; }
    kill -s "$1" "$pid"
    finished $((128 + $(signal_number "$1")))
}

# --- At the main menu --------------------------------------------------------
for sig in TERM HUP INT; do
    start "menu_$sig" "$small"
    expect_text "Select Menu: F1 = HELP"
    hit "$sig"
    tm kill-session -t "$session"
done

# --- Inside a prompt: the level of the master file list ------------------------
for sig in TERM HUP INT; do
    start "prompt_$sig" "$small"
    expect_text "Select Menu: F1 = HELP"
    send Down Enter
    expect_text "Key SL Value / ESC To Abort"
    send 2 5
    hit "$sig"
    tm kill-session -t "$session"
done

# --- Inside a file listing, files tagged ---------------------------------------
for sig in TERM HUP INT; do
    start "listing_$sig" "$small"
    expect_text "Select Menu: F1 = HELP"
    send Enter
    expect_text "Select Transfer Section"
    send Enter
    expect_text "General Utilities : 8 File(s)"
    send Space Down Space
    hit "$sig"
    tm kill-session -t "$session"
done

# Nothing was asked to change: every file of the BBS as it was.
diff -r -q "$work/small.before" "$small" >/dev/null && ok || bad "the small BBS changed: $(diff -r -q "$work/small.before" "$small" | head -3)"

# --- In the middle of Sort Files(ALL) --------------------------------------------
large="$work/large"
sample_bbs "$large" --areas 64 --records 20000 --present 0
cp -a "$large" "$work/large.before"
# The image every .dir has after a full sort by downloads: the same run, not
# interrupted, on a copy.
cp -a "$large" "$work/large.sorted"
start sort_full "$work/large.sorted"
expect_text "Select Menu: F1 = HELP"
send Down Down Down Down Down Down Down Enter
expect_text "Pick Sorting Order / ESC To Abort"
send Down Enter                # by downloads
expect_text "Sort ALL Files Queue"
for _ in $(seq 600); do pane | grep -qF "Select Menu: F1 = HELP" && break; sleep 0.1; done
send Escape
finished 0
tm kill-session -t "$session"
changed=0
for f in "$work/large.before/DATA/"*.dir; do
    cmp -s "$f" "$work/large.sorted/DATA/$(basename "$f")" || changed=$((changed + 1))
done
[ "$changed" -eq 64 ] && ok || bad "the full sort changed $changed of 64 .dir files"

# check_dirs DIR: every .dir is its old image or its sorted one; nothing new
# in the data directory. Sets sorted_count and old_count.
check_dirs() {
    local dir=$1 f name
    sorted_count=0
    old_count=0
    for f in "$work/large.before/DATA/"*.dir; do
        name=$(basename "$f")
        if cmp -s "$dir/DATA/$name" "$f"; then
            old_count=$((old_count + 1))
        elif cmp -s "$dir/DATA/$name" "$work/large.sorted/DATA/$name"; then
            sorted_count=$((sorted_count + 1))
        else
            bad "$name is neither its old image nor the sorted one"
            return
        fi
    done
    ok
    # The temporary of a replacement the signal cut short is removed too:
    # nothing new in the data directory but the lock file changes keep.
    local extra
    extra=$(comm -13 <(ls -A "$work/large.before/DATA") <(ls -A "$dir/DATA" | grep -vx '\.ambrel-lock'))
    if [ -z "$extra" ]; then ok; else bad "left in the data directory: $extra"; fi
    cmp -s "$dir/DATA/dirs.dat" "$work/large.before/DATA/dirs.dat" && ok || bad "dirs.dat changed"
}

interrupted=0
for sig in TERM HUP INT TERM HUP INT; do
    rm -rf "$large"
    cp -a "$work/large.before" "$large"
    start "sort_$sig" "$large"
    expect_text "Select Menu: F1 = HELP"
    send Down Down Down Down Down Down Down Enter
    expect_text "Pick Sorting Order / ESC To Abort"
    send Down Enter
    # Signalled once a few areas are done.
    wait_text "Sorting: " || bad "the sort did not start"
    sleep 0.$((RANDOM % 5))
    hit "$sig"
    tm kill-session -t "$session"
    check_dirs "$large"
    echo "sort_$sig: $sorted_count areas sorted, $old_count as they were"
    [ "$sorted_count" -gt 0 ] && [ "$old_count" -gt 0 ] && interrupted=$((interrupted + 1))
done
# At least one signal must have come in the middle of the run, or the test
# proved nothing about a run cut short.
[ "$interrupted" -gt 0 ] && ok || bad "no signal came in the middle of the sort"
echo "sort interrupted in the middle $interrupted of 6 times"

# --- In the middle of the report by dates over the large BBS --------------------
for sig in TERM HUP INT; do
    rm -rf "$large"
    cp -a "$work/large.before" "$large"
    start "report_$sig" "$large"
    expect_text "Select Menu: F1 = HELP"
    send Down Down Enter
    expect_text "Key SL Value / ESC To Abort"
    send 2 5 5 Enter
    expect_text "Key Path And/Or Filename for List"
    send -l "dates.txt"
    send Enter
    sleep 0.$((RANDOM % 5))
    hit "$sig"
    tm kill-session -t "$session"
    # The BBS's own files as they were.
    diff -r -q "$work/large.before/DATA" "$large/DATA" >/dev/null && ok || bad "BBS files changed by the report"
    # The signal also removed the work copy of the area being listed.
    left=$(cd "$large" && find TEMP -mindepth 1 2>/dev/null | head -5)
    [ -z "$left" ] && ok || bad "left under TEMP: $left"
done

finish_counts
