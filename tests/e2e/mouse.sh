#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on a generated BBS of one area of
# 32,767 records and works it with the mouse, tmux passing the reports on as
# a terminal sends them (the SGR form): a click runs a menu item, a click on
# the bar's row is Enter, a double click opens a file, the wheel moves three
# rows a notch, the right button tags, the thumb dragged to the track's end
# shows the last record and back at its top the first. tmux shows whether
# the program asked for reports: on at the menu, off in the shell and after
# the end, and never with AMBREL_MOUSE=off, where a click does nothing.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs" --areas 1 --records 32767 --present 50
cp -a "$bbs/DATA" "$work/data-before"

# The bytes of a string as send-keys -H takes them.
hex_of() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' '; }
# report CODE COL ROW FINAL: one SGR mouse report (1-based cell; M press or
# drag, m release).
report() { send -H $(hex_of $'\e'"[<$1;$2;$3$4"); }
click() { report "${3:-0}" "$1" "$2" M; report "${3:-0}" "$1" "$2" m; }  # click COL ROW [BUTTON]
wheel_down() { report 65 "$1" "$2" M; }
# drag COL FROM-ROW TO-ROW: the left button pressed on one row, moved to
# another and let go there.
drag() { report 0 "$1" "$2" M; report 32 "$1" "$3" M; report 0 "$1" "$3" m; }
reporting() {  # reporting STATE WHERE: tmux's mouse flags are both STATE
    local any sgr
    for _ in $(seq 200); do
        any=$(flag mouse_any_flag)
        sgr=$(flag mouse_sgr_flag)
        [ "$any" = "$1" ] && [ "$sgr" = "$1" ] && { ok; return; }
        sleep 0.05
    done
    bad "$2: mouse reporting flags $any $sgr, expected $1"
}

# --- clicks in the menu and the lists, the wheel, tags, the thumb ----------
start mouse "$bbs" COMSPEC=/bin/sh
expect_line 2 "║»Change File Information"
reporting 1 "at the menu"
click 6 5                                    # Delete Files, as its row's Enter
expect_text "Select Section To Remove Files From"
click 6 2                                    # the bar's row: Enter
expect_text "File Area 1 : 32767 File(s)"
expect_line 14 "║» A0000000.ZIP"
wheel_down 20 16
wheel_down 20 16
expect_line 14 "║» A0000006.ZIP"
click 20 15 2                                # right button on the next row: tagged
expect_line 14 "║»*A0000007.ZIP"
drag 80 15 23                                # the thumb to the track's end
expect_line 24 "║» A0032766.ZIP"
expect_line 23 "║  A0032765.ZIP"
drag 80 23 15                                # and back to its top
expect_line 14 "║» A0000000.ZIP"
send End
expect_line 24 "║» A0032766.ZIP"
send Escape                                  # Esc in the listing ends the operation
expect_gone "File Area 1 : 32767 File(s)"
expect_line 5 "║»Delete Files"

# A double click on a file in Change File Information opens it.
click 6 2
expect_text "Select Transfer Section"
click 12 2                                   # not the menu click's cell: no double click
expect_text "File Area 1 : 32767 File(s)"
click 6 17
click 6 17
expect_text "Filename     : A0000003.ZIP"
send Escape                                  # the queue ends: back in the listing
expect_gone "Filename     : A0000003.ZIP"
expect_line 14 "║»A0000003.ZIP"
send Escape
expect_gone "File Area 1 : 32767 File(s)"
expect_line 2 "║»Change File Information"

# The shell gets the terminal without reporting; the menu has it back.
send d
expect_text "[AMBREL]"
reporting 0 "in the shell"
send -l "exit"
send Enter
expect_line 2 "║»Change File Information"
reporting 1 "back from the shell"
send Escape
wait_file "$work/status" && [ "$(cat "$work/status")" = 0 ] && ok || bad "exit status, expected 0"
expect_text "AFTER-RUN"
reporting 0 "after the end"
tm kill-session -t mouse
diff -r "$work/data-before" "$bbs/DATA" >/dev/null && ok || bad "a data file changed"

# --- AMBREL_MOUSE=off: no reporting, a click does nothing, keys as ever -----
start nomouse "$bbs" AMBREL_MOUSE=off
expect_line 2 "║»Change File Information"
reporting 0 "with AMBREL_MOUSE=off"
click 6 5
send Down
expect_line 3 "║»Create Master File List"
expect_line 2 "║ Change File Information"
pane | grep -qF "Select Section To Remove Files From" && bad "a click acted with the mouse off" || ok
send Escape
finished 0
reporting 0 "after the end with the mouse off"
tm kill-session -t nomouse
diff -r "$work/data-before" "$bbs/DATA" >/dev/null && ok || bad "a data file changed"
finish_counts
