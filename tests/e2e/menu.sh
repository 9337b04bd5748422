#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on a freshly generated sample BBS,
# types keys, reads the pane, and checks the exit status and that the
# terminal is given back as it was. Every wait polls the pane with a bound.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs"

# --- Start-up screen, help, marker, remembered position, Esc ----------------
start menu "$bbs"
expect_line 1 "╔══════════════════════════╗ ╔═════"
expect_line 2 "║»Change File Information  ║ ║"
expect_line 12 "║ Virus Scan Files         ║ ║"
expect_line 25 "╚═ Select Menu: F1 = HELP ═╝ ╚═════"
expect_text "╔═╗ ╔╦╗ ╔╗  ╦═╗ ╔═╗ ╦"
expect_text "╠═╣ ║║║ ╠╩╗ ╠╦╝ ║╣  ║"
expect_text "╩ ╩ ╩ ╩ ╚═╝ ╩╚═ ╚═╝ ╩═╝"
expect_text "Version Number 1.00"
[ "$(flag alternate_on)" = 1 ] && ok || bad "alternate screen not taken"
[ "$(flag cursor_flag)" = 0 ] && ok || bad "cursor shown in the menu"
# The moving marker is light red, the items white.
send Down
expect_line 3 "║»Create Master File List"
expect_line 2 "║ Change File Information"
tm capture-pane -p -e -t menu | sed -n 3p | grep -q $'\e\[[0-9;]*91m»' && ok || bad "marker not light red"
# F1: the help window over the menu until any key.
send F1
expect_text "(D)os Shell"
expect_text "ANY Key To Return"
expect_text "(V)iew Archive  = View Archive Contents"
send x
expect_gone "ANY Key To Return"
expect_line 3 "║»Create Master File List"
# Wrap-around: Up from item 1 reaches item 11.
send Home Up
expect_line 12 "║»Virus Scan Files"
# Item 6, left with Esc at its first list: the menu comes back, opened on item 6.
send Home Down Down Down Down Down Enter
expect_text "Select Section To Move Files From"
send Escape
expect_line 7 "║»Move Files"
send Down Up
expect_line 7 "║»Move Files"
expect_line 2 "║ Change File Information"
# Keys with no meaning in the menu leave it as it is.
send S F V T Space DC C-q M-q
expect_line 7 "║»Move Files"
send Escape
finished 0
pane | grep -qF "Ambrel Error" && bad "an error printed on a normal end" || ok

# --- Ctrl-C and Ctrl-\ are keys that do nothing ----------------------------
# In the menu, in a list and in the line input they neither end the program
# nor change what is shown; the run then ends normally with the terminal as
# it was.
start ctrl "$bbs"
expect_line 2 "║»Change File Information"
send C-c 'C-\'
sleep 0.3
[ -e "$work/status" ] && bad "Ctrl-C or Ctrl-\\ ended the program in the menu" || ok
expect_line 2 "║»Change File Information"
send Home Down Down Down Down Down Enter
expect_text "Select Section To Move Files From"
send Down C-c 'C-\'
sleep 0.3
[ -e "$work/status" ] && bad "Ctrl-C or Ctrl-\\ ended the program in a list" || ok
expect_text "Select Section To Move Files From"
send s
expect_text "Key String To Search For In Descriptions"
send -l ab
send C-c 'C-\'
send -l c
expect_text "abc"
sleep 0.3
[ -e "$work/status" ] && bad "Ctrl-C or Ctrl-\\ ended the program in the line input" || ok
send Escape
expect_gone "Key String To Search For In Descriptions"
expect_text "Select Section To Move Files From"
send Escape
expect_line 7 "║»Move Files"
send Escape
finished 0

# --- Q leaves too --------------------------------------------------------
start quit "$bbs"
expect_line 2 "║»Change File Information"
send q
finished 0

# --- A terminal of 80 x 24: the notice, Q or Esc ends, 80 x 25 shows the menu
start_rows=24 start small "$bbs"
expect_text "The screen is too small."
expect_text "it has 80 x 24."
expect_text "Esc or Q ends the program."
send Enter Down  # dropped: the menu cannot be seen
tm resize-window -t small -x 80 -y 25
expect_line 2 "║»Change File Information"
send q
finished 0
start_rows=24 start small_q "$bbs"
expect_text "Esc or Q ends the program."
send q
finished 0
start_rows=24 start small_esc "$bbs"
expect_text "Esc or Q ends the program."
send Escape
finished 0

# Shrunk inside an operation: the terminal is asked once to grow back (the
# window-size sequence, taller only), and Q backs out of the operation and
# ends the program the normal way.
start shrunk "$bbs"
expect_line 2 "║»Change File Information"
send Down Down Down Down Down Enter
expect_text "Select Section To Move Files From"
: >"$work/output"
tm pipe-pane -o -t shrunk "cat >>'$work/output'"
tm resize-window -t shrunk -x 100 -y 24
expect_text "it has 100 x 24."
grep -qF $'\e[8;25;100t' "$work/output" && ok || bad "no request to grow to 100 x 25"
tm resize-window -t shrunk -x 80 -y 25
expect_text "Select Section To Move Files From"
tm resize-window -t shrunk -x 80 -y 20
expect_text "it has 80 x 20."
sleep 0.2
[ "$(grep -aoE $'\e\\[8;[0-9]+;[0-9]+t' "$work/output" | wc -l)" = 1 ] && ok || bad "the request was sent more than once"
tm pipe-pane -t shrunk
send Q
finished 0

# --- dirs.dat missing: the menu once, then the message after the restore ----
mv "$bbs/DATA/dirs.dat" "$bbs/DATA/dirs.away"
start nodirs "$bbs"
expect_line 2 "║»Change File Information"
expect_text "Version Number 1.00"
send Down Enter
finished 1
expect_text "Ambrel Error: Data File Dirs.dat not found."
pane | grep -A1 -F "Ambrel v1.0" | grep -qF "Ambrel Error: Data File Dirs.dat not found." && ok ||
    bad "banner and error line not together"
mv "$bbs/DATA/dirs.away" "$bbs/DATA/dirs.dat"

# --- CONFIG.DAT missing: the message, no screen ---------------------------
mkdir -p "$work/empty"
start noconfig "$work/empty"
finished 1
expect_text "Ambrel Error: Data File Config.dat not found."

# --- Not a terminal ---------------------------------------------------------
session=pipe
out=$( cd "$bbs" && "$ambrel" </dev/null 2>&1 )
status=$?
[ "$status" = 1 ] && ok || bad "exit status $status without a terminal, expected 1"
case "$out" in
*"Ambrel Error: Standard input and output must be a terminal."*) ok ;;
*) bad "no clear message without a terminal: $out" ;;
esac

finish_counts
