#!/usr/bin/env bash
# Runs the window demo in tmux at 80 x 25, types keys, reads the pane and
# checks that the terminal is given back as it was: on a normal exit, on
# Ctrl-C at the error prompt, on SIGTERM, SIGHUP and a crash signal, across
# Ctrl-Z and fg, around a child program, and through resizes.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/tmux.sh"
arguments demo -- "$@"
alternate() { flag alternate_on; }

# The pane runs this script: it notes the terminal settings, runs the demo,
# notes its exit status and the settings again.
cat >"$work/pane.sh" <<'PANE'
d=$1
demo=$2
# Ctrl-C reaches this shell too; like an interactive shell it stays alive.
trap ':' INT
echo "BEFORE-RUN"
stty -g >"$d/before"
sh -c 'echo $$ >"$1/pid"; exec "$2"' sh "$d" "$demo"
echo $? >"$d/status"
stty -g >"$d/after"
echo "AFTER-RUN"
exec sleep 600
PANE

# start NAME [ENV=VALUE...]: a new session running the demo.
start() {
    session=$1
    shift
    rm -f "$work/before" "$work/after" "$work/status" "$work/pid" "$work/child"
    local envs=(-e LANG=C.UTF-8 -e LC_ALL=C.UTF-8)
    for e in "$@"; do envs+=(-e "$e"); done
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 "${envs[@]}" \
        sh "$work/pane.sh" "$work" "$demo"
    wait_file "$work/pid" || bad "the demo did not start"
    expect_text "Window library demo"
}

# finished STATUS: the demo ended with STATUS and left the terminal as it was.
finished() {
    if wait_file "$work/status"; then
        local status
        status=$(cat "$work/status")
        [ "$status" = "$1" ] && ok || bad "exit status $status, expected $1"
    else
        bad "the demo did not end"
        return
    fi
    wait_file "$work/after"
    cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
    expect_text "AFTER-RUN"
    [ "$(alternate)" = 0 ] && ok || bad "alternate screen still on"
    [ "$(tm display -p -t "$session" '#{cursor_flag}')" = 1 ] && ok || bad "cursor not shown again"
    # The normal screen is back: what was there before, and no demo frame.
    pane | grep -qF "BEFORE-RUN" && ok || bad "normal screen not restored"
    pane | grep -qF "Files" && bad "demo screen left behind" || ok
    tm kill-session -t "$session"
}

send() { tm send-keys -t "$session" "$@"; }

# --- Screen, keys and a normal exit ----------------------------------------
if want normal; then
start normal
expect_line 1 "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ Window library demo ░░░░"
expect_line 3 "░░░░╔  Files  ═════════════════════╗░░"
expect_line 4 "░░░░║»FILE01.ZIP     1237 bytes    ▲"
expect_line 5 "░░░░║ FILE02.ZIP     2474 bytes    ▓"
expect_line 18 "░░░░║ FILE15.ZIP    18555 bytes    ▼"
expect_line 19 "░░░░╚═════════  Esc Quit  ═════════╝"
expect_text "╔  Keys  ═══"
[ "$(alternate)" = 1 ] && ok || bad "alternate screen not taken"
# Colours in PC order: the info window's interior is blue (terminal colour 4).
tm capture-pane -p -e -t normal | sed -n 6p | grep -q $'\e\[[0-9;]*44m' && ok || bad "no blue background"
expect_text "Video mode: 3"
# The cursor is off while the demo runs; switched on it stands at the marker.
[ "$(tm display -p -t normal '#{cursor_flag}')" = 0 ] && ok || bad "cursor shown while off"
send c
for _ in $(seq 100); do [ "$(tm display -p -t normal '#{cursor_flag}')" = 1 ] && break; sleep 0.05; done
[ "$(tm display -p -t normal '#{cursor_flag} #{cursor_x} #{cursor_y}')" = "1 6 3" ] && ok ||
    bad "cursor not at the marker: $(tm display -p -t normal '#{cursor_flag} #{cursor_x} #{cursor_y}')"
send c
for _ in $(seq 100); do [ "$(tm display -p -t normal '#{cursor_flag}')" = 0 ] && break; sleep 0.05; done
[ "$(tm display -p -t normal '#{cursor_flag}')" = 0 ] && ok || bad "cursor not hidden again"
send Down
expect_line 5 "░░░░║»FILE02.ZIP"
expect_line 4 "░░░░║ FILE01.ZIP"
expect_text "Last key: 5000"
for k in F1:3B00 F10:4400 C-Up:8D00 M-q:1000 BSpace:0E08 Home:4700 End:4F00 PPage:4900 NPage:5100 \
         IC:5200 DC:5300 Tab:0F09 Left:4B00 Right:4D00 C-q:1011 Enter:1C0D; do
    send "${k%%:*}"
    expect_text "Last key: ${k##*:}"
done
send -l "é"
expect_text "Last key: 0082"
send -l "T"
expect_text "Last key: 1454"
# Down past the view's last row scrolls the list by one row.
send Home
expect_line 4 "░░░░║»FILE01.ZIP"
for _ in $(seq 15); do send Down; done
expect_line 18 "░░░░║»FILE16.ZIP"
expect_line 4 "░░░░║ FILE02.ZIP"
# An overlapping window opens on top and closes again.
send o
expect_text "╔  Overlap  ═"
expect_text "This window lies over the others."
send o
for _ in $(seq 100); do pane | grep -qF "Overlap" || break; sleep 0.05; done
pane | grep -qF "Overlap" && bad "overlap window still shown" || ok
expect_line 14 "░░░░║ FILE12.ZIP    14844 bytes    ░░░░░░░░░░░"
# The library's error report at the top-left, then Enter goes on.
send e
expect_line 1 "Passed bad window handle to wn_openw"
expect_line 2 "Press Ctrl-C to exit, Enter to continue?"
send Enter
send Up
expect_text "Last key: 4800"
# A lone Esc ends the demo.
send Escape
finished 0

fi

# --- Monochrome and plain ASCII ----------------------------------------------
if want plain; then
start mono NO_COLOR=1
expect_text "Video mode: 7"
tm capture-pane -p -e -t mono | grep -q $'\e\[[0-9;]*[34][0-7]m' && bad "colours under NO_COLOR" || ok
tm capture-pane -p -e -t mono | grep -q $'\e\[[0-9;]*7m' && ok || bad "no reverse video under NO_COLOR"
send Escape
finished 0
start ascii LANG=C LC_ALL=C
expect_line 3 "....+  Files  =====================+......"
expect_line 4 "....|>FILE01.ZIP     1237 bytes    ^"
expect_line 18 "....| FILE15.ZIP    18555 bytes    v"
send Escape
finished 0
fi

# --- Ctrl-C at the error prompt ---------------------------------------------
if want ctrl_c; then
start ctrl_c
send e
expect_line 2 "Press Ctrl-C to exit, Enter to continue?"
send C-c
finished 130

fi

# --- Termination and crash signals -----------------------------------------
if want signals; then
for sig in TERM:143 HUP:129 INT:130 SEGV:139 ABRT:134; do
    start "signal_${sig%%:*}"
    send Down
    expect_text "Last key: 5000"
    kill -"${sig%%:*}" "$(cat "$work/pid")"
    finished "${sig##*:}"
done

fi

# --- Resizes: a notice while too small, top-left when larger ----------------
if want resize; then
start resize
tm resize-window -t resize -x 60 -y 20
expect_text "The screen is too small."
expect_text "it has 60 x 20."
send Down  # dropped: the operator cannot see the screen
tm resize-window -t resize -x 100 -y 30
expect_line 1 "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ Window library demo ░░░░"
expect_line 4 "░░░░║»FILE01.ZIP"
line=$(pane | sed -n 1p)
line=${line%"${line##*[! ]}"}
[ "${#line}" -eq 80 ] && ok || bad "the screen is not at the top-left: row 1 has ${#line} characters"
pane | sed -n 26p | grep -q '[^ ]' && bad "rows beyond the 25th are not blank" || ok
tm resize-window -t resize -x 80 -y 25
expect_line 19 "░░░░╚═════════  Esc Quit  ═════════╝"
send q
finished 0

fi

# --- A child program gets the terminal in its normal state ------------------
if want child; then
start child 'WINDEMO_CHILD=stty -g >"$WORK/child"; echo CHILD-RAN' "WORK=$work"
send s
wait_file "$work/child" && ok || bad "the child did not run"
cmp -s "$work/before" "$work/child" && ok || bad "the child got other terminal settings"
expect_line 3 "░░░░╔  Files  ═════"
[ "$(alternate)" = 1 ] && ok || bad "alternate screen not taken back"
send Down
expect_text "Last key: 5000"
send Escape
finished 0

fi

# --- Ctrl-Z and fg under a shell with job control ---------------------------
if want jobs; then
session=jobs
rm -f "$work/before" "$work/after" "$work/status" "$work/pid"
tm -f /dev/null new-session -d -s jobs -x 80 -y 25 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e PS1='$ ' \
    bash --norc --noprofile -i
sleep 0.3
send "sh $work/pane.sh $work $demo" Enter
wait_file "$work/pid" || bad "the demo did not start"
expect_text "Window library demo"
send C-z
# The shell may report the stop of its job (the script around the demo)
# before the demo has given the terminal back, so look at the demo itself.
demo_state() { sed 's/.*) //' "/proc/$(cat "$work/pid")/stat" | cut -c1; }
for _ in $(seq 100); do [ "$(demo_state)" = T ] && break; sleep 0.05; done
[ "$(demo_state)" = T ] && ok || bad "the demo did not stop (state $(demo_state))"
for _ in $(seq 100); do [ "$(alternate)" = 0 ] && break; sleep 0.05; done
[ "$(alternate)" = 0 ] && ok || bad "alternate screen still on while stopped"
send "stty -g >$work/stopped; fg" Enter
expect_text "Window library demo"
cmp -s "$work/before" "$work/stopped" && ok || bad "terminal settings while stopped differ"
expect_line 4 "░░░░║»FILE01.ZIP"
send Down
expect_text "Last key: 5000"
send Escape
if wait_file "$work/status"; then
    [ "$(cat "$work/status")" = 0 ] && ok || bad "exit status $(cat "$work/status")"
    wait_file "$work/after"
    cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed after Ctrl-Z and fg"
else
    bad "the demo did not end after fg"
fi
fi

finish_counts
