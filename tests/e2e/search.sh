#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on generated sample BBSes and checks
# the three reports in the viewer (the 300-line limit, End, PgDn), the archive
# view with real unzip, the command shell and the virus scan with a stand-in
# scanner. Exit 77 (skipped) only when tmux or unzip is missing.
#   search.sh AMBREL SAMPLEBBS [part...]   parts: reports view shell scan
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"
needs unzip

pane_colours() { tm capture-pane -p -e -t "$session"; }
# expect_pane FILE: the pane, colours included, becomes exactly FILE.
expect_pane() {
    for _ in $(seq 100); do
        pane_colours | cmp -s - "$1" && { ok; return; }
        sleep 0.05
    done
    bad "the screen is not as it was"
    diff <(pane) <(sed 's/\x1b\[[0-9;]*m//g' "$1") | sed 's/^/    diff: /'
}

# start_menu NAME BBS [ENV=VALUE...]: the program started and its menu shown.
start_menu() {
    start "$@"
    expect_text "Select Menu: F1 = HELP"
}

# quit: Esc until the program has ended; it ends with status 0 and gives
# the terminal back as it was.
quit() {
    for _ in 1 2 3 4 5; do
        [ -s "$work/status" ] && break
        send Escape
        sleep 0.2
    done
    if ! wait_file "$work/status"; then
        bad "the program did not end"
        return
    fi
    [ "$(cat "$work/status")" = 0 ] && ok || bad "exit status $(cat "$work/status")"
    wait_file "$work/after"
    cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed"
    expect_text "AFTER-RUN"
    [ "$(flag alternate_on)" = 0 ] && ok || bad "alternate screen still on"
    tm kill-session -t "$session"
}

# Files of a BBS directory with their sizes, to see that nothing was left
# behind or changed.
snapshot() { (cd "$1" && find . -path ./TEMP -prune -o -printf '%p %s\n' | sort); }

small="$work/small"
large="$work/large"
sample_bbs "$small"
# Four areas of 100 files: every report of all files has 4 x (3 + 100) = 412
# lines, of which the viewer keeps the last 300 (lines 113 to 412) and an
# empty row. Line 113 is the sixth file of the second area, A0100006.ZIP.
sample_bbs "$large" --areas 4 --records 100
small=$(cd "$small" && pwd -P)
large=$(cd "$large" && pwd -P)

# open_scan_areas: main-menu item 11, whose area list has the search keys.
open_scan_areas() {
    send End Enter
    expect_text "Select Transfer Section To Virus Scan"
}

# --- The three reports: 300-line limit, PgDn, End -------------------------
if want reports; then
start_menu reports "$large"
before=$(snapshot "$large")
# N in the main menu: files uploaded after 01/01/80, i.e. all of them. The
# viewer's interior is rows 9 to 18.
send n
expect_text "Enter new limiting date in the format: MM/DD/YY: / <CR> = Current Date"
expect_text "Current limiting date = $(date +%m/%d/%y)"
send -l "01/01/80"
send Enter
expect_text " Search For New Files / ESC To Exit "
expect_row 9 " A0100006.ZIP "
expect_row 18 " A0100015.ZIP "
send PPage
expect_row 9 " A0100006.ZIP "
send NPage
expect_row 9 " A0100016.ZIP "
send End
expect_row 9 " A0300091.ZIP "
expect_row 17 " A0300099.ZIP "
send NPage
sleep 0.2
expect_row 9 " A0300091.ZIP "
expect_row 17 " A0300099.ZIP "
send Escape
expect_gone "Search For New Files"
expect_text "Select Menu: F1 = HELP"
# S and F do nothing in the main menu.
send s
send f
sleep 0.3
pane | grep -qF "Key " && bad "a search prompt in the main menu" || ok

# F with Enter alone finds every file; the viewer's interior is rows 14 to 24.
open_scan_areas
send f
expect_text " Key File Mask To Search For / ESC To Abort "
send Enter
expect_text " 300 Line Limit: Keys To View / ESC To Abort"
expect_row 14 "║A0100006.ZIP  "
expect_row 24 "║A0100016.ZIP  "
send NPage
expect_row 14 "║A0100016.ZIP  "
send NPage NPage
expect_row 14 "║A0100036.ZIP  "
send End
expect_row 14 "║A0300090.ZIP  "
expect_row 23 "║A0300099.ZIP  "
send NPage Down
sleep 0.2
expect_row 14 "║A0300090.ZIP  "
send Home
expect_row 14 "║A0100006.ZIP  "
send q
expect_gone "300 Line Limit"
expect_text "Select Transfer Section To Virus Scan"

# S with a blank finds every description (each has one), in upper case.
send s
expect_text " Key String To Search For In Descriptions / ESC To Abort "
send Space Enter
expect_text " 300 Line Limit: Keys To View / ESC To Abort"
expect_row 14 "║A0100006.ZIP  "
line=$(pane | sed -n 14p)
desc=${line#*A0100006.ZIP  }
[ -n "$desc" ] && [ "$desc" = "$(printf '%s' "$desc" | tr '[:lower:]' '[:upper:]')" ] && ok ||
    bad "the description is not in upper case: \"$desc\""
send End
expect_row 23 "║A0300099.ZIP  "
send Escape
expect_gone "300 Line Limit"
# Esc at the prompt ends without a report.
send s
expect_text "Key String To Search For In Descriptions"
send Escape
expect_gone "Key String To Search For"
pane | grep -qF "300 Line Limit" && bad "a report after Esc" || ok
send Escape
expect_text "Select Menu: F1 = HELP"
quit
[ "$(snapshot "$large")" = "$before" ] && ok || bad "the reports left files behind in the BBS"
fi

# --- V: the archive view with real unzip ----------------------------------
if want view; then
start_menu view "$small"
before=$(snapshot "$small")
open_scan_areas
send Enter
expect_text "General Utilities : 8 File(s)"
# QEDIT30.ZIP, the second file, is on disk.
send Down v
expect_text " List Archive Contents / ESC To Exit "
expect_row 2 "Archive:  $small/FILES/UTILS/QEDIT30.ZIP"
expect_text "README.TXT"
expect_text "PROGRAM.DOC"
expect_text "2 files"
send Escape
expect_gone "List Archive Contents"
expect_text "General Utilities : 8 File(s)"
# V and Q typed together: the viewer takes the Q that came with the V once
# the list command has run, and closes.
send -l vq
sleep 0.5
expect_gone "List Archive Contents"
expect_text "General Utilities : 8 File(s)"
# PKTOOLS.ZIP, the first, is recorded but not on disk: nothing to show.
send Home v
sleep 0.4
pane | grep -qF "List Archive Contents" && bad "an archive view of an absent file" || ok
# Esc in the scan's file listing goes straight back to the main menu.
send Escape
expect_text "Select Menu: F1 = HELP"
quit
[ "$(snapshot "$small")" = "$before" ] && ok || bad "the archive view left files behind in the BBS"
fi

# --- D: the command shell, and back to the same screen --------------------
if want shell; then
start_menu shell "$small" COMSPEC=/bin/sh
send Down Down
expect_line 3 "║ Create Master File List  ║"
expect_line 4 "║»Create Report By Dates"
sleep 0.2
pane_colours >"$work/menu-screen"
send d
expect_text "Type EXIT<- to Return to Ambrel"
expect_text "[AMBREL] $small>"
[ "$(flag alternate_on)" = 0 ] && ok || bad "the shell runs on the program's screen"
send -l "cd / && echo IN-SHELL-\$PROMPT"
send Enter
expect_text 'IN-SHELL-[AMBREL] $p$g'
# The prompt follows cd.
expect_text "[AMBREL] />"
send -l "cd /usr"
send Enter
expect_text "[AMBREL] /usr>"
send -l "exit"
send Enter
expect_pane "$work/menu-screen"
[ "$(flag alternate_on)" = 1 ] && ok || bad "the program's screen is not back"
# The current directory is the BBS again: the relative data paths still work.
send End Enter
expect_text "Select Transfer Section To Virus Scan"
send Enter
expect_text "General Utilities : 8 File(s)"
# D from a file listing comes back to the listing.
pane_colours >"$work/listing-screen"
send d
expect_text "Type EXIT<- to Return to Ambrel"
send -l "exit"
send Enter
expect_pane "$work/listing-screen"
# A shell that is killed cannot give the terminal back itself; the program
# takes it and goes on.
send d
expect_text "Type EXIT<- to Return to Ambrel"
send -l 'kill -KILL $$'
send Enter
expect_pane "$work/listing-screen"
send Down
expect_row 15 "» QEDIT30 .ZIP"
# Esc in the scan's file listing goes straight back to the main menu.
send Escape
expect_text "Select Menu: F1 = HELP"
quit
fi

# --- Item 11: the virus scan with a stand-in scanner ----------------------
if want scan; then
printf 'keep' >"$small/TEMP/KEEP.TXT"
before=$(snapshot "$small")
scanner='{ echo "SCAN $PWD"; ls -A; head -n 1 README.TXT | tr -d "\r"; } >>"$SCANLOG"; echo STAND-IN SCANNER RAN'
start_menu scan "$small" "AMBREL_SCAN=$scanner" "SCANLOG=$work/scan.log"
open_scan_areas
send Enter
expect_text "General Utilities : 8 File(s)"
# Tag LIST92.ZIP (3) and then QEDIT30.ZIP (2): they are scanned in that order.
send Down Down Space
expect_row 16 "*LIST92  .ZIP"
send Up Space
expect_row 15 "*QEDIT30 .ZIP"
send Enter
# What the scanner printed stays in the viewer, each archive under its verdict.
expect_text " Virus Scan Results / ESC To Exit "
expect_row 2 "LIST92.ZIP: No Virus Found"
expect_row 3 "STAND-IN SCANNER RAN"
expect_row 5 "QEDIT30.ZIP: No Virus Found"
send Escape
expect_text "Select Menu: F1 = HELP"
expect_gone "Select Transfer Section To Virus Scan"
wait_file "$work/scan.log"
sed -E 's#ambrel-scan-[A-Za-z0-9]{6}$#ambrel-scan-XXXXXX#' "$work/scan.log" >"$work/scan.seen"
printf '%s\n' "SCAN $small/TEMP/ambrel-scan-XXXXXX" PROGRAM.DOC README.TXT LIST92.ZIP \
    "SCAN $small/TEMP/ambrel-scan-XXXXXX" PROGRAM.DOC README.TXT QEDIT30.ZIP >"$work/scan.expected"
cmp -s "$work/scan.seen" "$work/scan.expected" && ok || {
    bad "the scanner saw other files"
    diff "$work/scan.expected" "$work/scan.seen" | sed 's/^/    diff: /'
}
[ "$(ls -A "$small/TEMP")" = "KEEP.TXT" ] && ok || bad "TEMP holds $(ls -A "$small/TEMP" | tr '\n' ' ')"
[ "$(cat "$small/TEMP/KEEP.TXT")" = keep ] && ok || bad "a file in TEMP was changed"
# Enter and X typed together: the X was waiting when the first file was
# done, so the scan stops after it and takes the X.
rm -f "$work/scan.log"
open_scan_areas
send Enter
expect_text "General Utilities : 8 File(s)"
send Down Down Space
expect_row 16 "*LIST92  .ZIP"
send Up Space
expect_row 15 "*QEDIT30 .ZIP"
tm send-keys -t "$session" -l $'\rx'
expect_text " Virus Scan Results / ESC To Exit "
expect_gone "QEDIT30.ZIP:"
send Escape
expect_text "Select Menu: F1 = HELP"
wait_file "$work/scan.log"
sleep 0.5
[ "$(grep -c '^SCAN ' "$work/scan.log")" = 1 ] && ok || bad "a key typed with Enter did not stop the scan: $(grep -c '^SCAN ' "$work/scan.log") files scanned"
grep -qx LIST92.ZIP "$work/scan.log" && ok || bad "the first tagged file was not the one scanned"
expect_line 12 "║»Virus Scan Files"
[ "$(ls -A "$small/TEMP")" = "KEEP.TXT" ] && ok || bad "TEMP holds $(ls -A "$small/TEMP" | tr '\n' ' ')"
quit
[ "$(snapshot "$small")" = "$before" ] && ok || bad "the scan changed files outside its own directory"

# A temp_dir that cannot be used (a file in its place): the file is skipped
# with a message and nothing is unpacked or scanned anywhere.
rm -f "$work/scan.log"
mv "$small/TEMP" "$work/TEMP.aside"
printf 'not a directory' >"$small/TEMP"
start_menu scan_no_temp "$small" "AMBREL_SCAN=$scanner" "SCANLOG=$work/scan.log"
open_scan_areas
send Enter
expect_text "General Utilities : 8 File(s)"
send Down Space Enter
expect_text "Temporary Directory Not Usable: qedit30.zip Skipped"
send Enter
expect_text "Select Menu: F1 = HELP"
[ -e "$work/scan.log" ] && bad "the scanner ran without a private directory" || ok
quit
[ "$(cat "$small/TEMP")" = "not a directory" ] && ok || bad "the file in temp_dir's place was changed"
rm "$small/TEMP"
mv "$work/TEMP.aside" "$small/TEMP"
[ "$(snapshot "$small")" = "$before" ] && ok || bad "the skipped scan changed files"
fi

finish_counts
