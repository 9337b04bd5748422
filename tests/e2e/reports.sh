#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on a freshly generated sample BBS and
# drives menu items 2, 3, 7 and 8: the master file list and the report by
# dates are checked in their files, the sorts in the .dir files afterwards.
# Exit 77 (skipped) only when tmux is not installed.
set -u
# The data directory must hold only BBS files afterwards; the journal of
# undo, a directory of its own there, is tested by crash_tests.
export AMBREL_JOURNAL=off
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs"
data="$bbs/DATA"

# --- Reading .dir files -----------------------------------------------------
name_of() { record "$1" "$2" | head -c 12; }
# The counted records' digests in sorted order: the set of records.
record_set() {
    local n
    for n in $(seq 1 "$(count_of "$1")"); do record "$1" "$n" | md5sum; done | sort
}
header_of() { head -c 144 "$1" | md5sum; }
snapshot() {  # snapshot DIR: per .dir file its header, length and record set
    local f
    mkdir -p "$1"
    for f in "$data"/*.dir; do
        header_of "$f" >"$1/$(basename "$f").header"
        stat -c %s "$f" >"$1/$(basename "$f").length"
        record_set "$f" >"$1/$(basename "$f").set"
    done
}
same_snapshot() { diff -r "$1" "$2" >/dev/null; }

mapfile -t files < <(area_files "$data/dirs.dat")
[ "${#files[@]}" -ge 3 ] && ok || bad "sample BBS has too few areas: ${files[*]}"
md5sum "$data"/*.dir >"$work/dir.md5"

start reports "$bbs"
expect_line 2 "║»Change File Information"

# --- Item 2: the master file list -------------------------------------------
send Down Enter
expect_text "Key SL Value / ESC To Abort"
send 2 5 5 Enter
expect_text "Key Path And/Or Filename for List  / ESC To Abort"
send -l "master.txt"
send Enter
expect_line 3 "║»Create Master File List"
expect_gone "Generate Master File List"
if [ -s "$bbs/master.txt" ]; then
    ok
    # Every area of the sample has a .dir file, so the menu's list is the
    # batch list byte for byte.
    (cd "$bbs" && "$ambrel" 255 batch.txt >/dev/null)
    cmp -s "$bbs/master.txt" "$bbs/batch.txt" && ok || bad "menu list differs from the batch list"
    head -1 "$bbs/master.txt" | grep -q '^BBS Name: ' && ok || bad "no BBS Name line"
    tail -1 "$bbs/master.txt" | grep -q '^Total Number of Downloadable Files : [0-9][0-9]*$' && ok || bad "no total line"
else
    bad "master.txt not written"
fi

# Esc at the level prompt writes nothing and returns to the menu.
send Enter
expect_text "Key SL Value / ESC To Abort"
send Escape
expect_gone "Key SL Value"
expect_line 3 "║»Create Master File List"

# --- Item 3: the report by dates --------------------------------------------
send Down Enter
expect_text "Key SL Value / ESC To Abort"
send 2 5 5 Enter
expect_text "Key Path And/Or Filename for List"
send -l "dates.txt"
send Enter
expect_line 4 "║»Create Report By Dates"
if [ -s "$bbs/dates.txt" ]; then
    ok
    report="$bbs/dates.txt"
    head -1 "$report" | grep -q '^BBS Name: ' && ok || bad "no BBS Name line in the report"
    # As many file rows as the list counts files, each in the row format.
    total=$(tail -1 "$bbs/master.txt" | sed 's/.*: //')
    rows=$(grep -c '^Name:' "$report")
    [ "$rows" = "$total" ] && ok || bad "report has $rows file rows, the list counts $total"
    bad_rows=$(grep '^Name:' "$report" | grep -cv '^Name:.\{12\}  Uploaded:[0-9][0-9]/[0-9][0-9]/[0-9][0-9]  Times D/Led:[ 0-9a-f]\{2\}[0-9a-f][0-9a-f]*  Size:\([0-9][0-9]*K\|N/A\)$')
    [ "$bad_rows" = 0 ] && ok || bad "$bad_rows rows not in the report's format"
    # Newest first within each area: the dates never grow going down.
    awk '/^=+$/ { last = ""; next }
         /^Name:/ { d = substr($0, index($0, "Uploaded:") + 9, 8)
                    key = substr(d, 7, 2) substr(d, 1, 2) substr(d, 4, 2)
                    if (last != "" && key > last) { print "older before newer: " $0; bad = 1 }
                    last = key }
         END { exit bad }' "$report" && ok || bad "report not newest first"
    [ "$(grep -c '^=\{64\}$' "$report")" -gt 0 ] && ok || bad "no 64-character rules"
else
    bad "dates.txt not written"
fi
md5sum -c --quiet "$work/dir.md5" >/dev/null 2>&1 && ok || bad "the report changed a .dir file"
[ -z "$(ls -A "$bbs/TEMP")" ] && ok || bad "work copies left in TEMP: $(ls -A "$bbs/TEMP")"

# --- Item 7: sort one area by downloads -------------------------------------
target="$data/${files[0]}.dir"
[ "$(count_of "$target" 2>/dev/null)" -ge 2 ] 2>/dev/null && ok || bad "first area has no records to sort: $target"
snapshot "$work/before7"
send Down Down Down Down Enter
expect_text "Pick Sorting Order / ESC To Abort"
expect_text "Sort Files By Download Number ( Most Downloaded Listed First )"
send Down Enter
expect_text "Pick Directory To Sort"
send Enter
expect_line 8 "║»Sort Files"
snapshot "$work/after7"
same_snapshot "$work/before7" "$work/after7" && ok || bad "header, length or set of records changed"
previous=65536
sorted=1
for n in $(seq 1 "$(count_of "$target")"); do
    d=$(u16 "$target" $((n * 144 + 128)))
    [ "$d" -le "$previous" ] || sorted=0
    previous=$d
done
[ "$sorted" = 1 ] && ok || bad "${files[0]}.dir not most downloaded first"
others_same=1
for f in "${files[@]:1}"; do
    [ -f "$data/$f.dir" ] || continue
    grep -F "$data/$f.dir" "$work/dir.md5" | md5sum -c --quiet >/dev/null 2>&1 || others_same=0
done
[ "$others_same" = 1 ] && ok || bad "sorting one area changed another"

# --- Item 8: sort every area by name ----------------------------------------
send Down Enter
expect_text "Pick Sorting Order / ESC To Abort"
send Enter
expect_line 9 "║»Sort Files(ALL)"
snapshot "$work/after8"
same_snapshot "$work/before7" "$work/after8" && ok || bad "header, length or set of records changed"
for f in "$data"/*.dir; do
    n=$(count_of "$f")
    [ "$n" -ge 2 ] || continue
    if for i in $(seq 1 "$n"); do name_of "$f" "$i"; echo; done | LC_ALL=C sort -c 2>/dev/null; then
        ok
    else
        bad "$(basename "$f") not in name order"
    fi
done
[ -z "$(ls -A "$bbs/TEMP")" ] && ok || bad "files left in TEMP"
[ "$(ls -A "$data" | grep -vc -e '\.dir$' -e '\.EXT$' -e '^dirs\.dat$' -e '^\.ambrel-lock$')" = 0 ] && ok || bad "temporaries left in DATA: $(ls -A "$data")"

send Escape
finished 0

finish_counts
