#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on a freshly generated sample BBS,
# types keys, reads the pane, and checks the exit status and that the
# terminal is given back as it was. Every wait polls the pane with a bound.
# Exit 77 (skipped) only when tmux is not installed.
set -u
ambrel=${1:?usage: run.sh path-to-ambrel path-to-samplebbs}
samplebbs=${2:?usage: run.sh path-to-ambrel path-to-samplebbs}
ambrel=$(realpath "$ambrel")
samplebbs=$(realpath "$samplebbs")
export LC_ALL=C.UTF-8
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 77
fi

work=$(mktemp -d)
sock="$work/tmux.sock"
cleanup() { tmux -S "$sock" kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

passed=0
failed=0
session=none
tm() { tmux -S "$sock" "$@"; }
pane() { tm capture-pane -p -t "$session"; }
ok() { passed=$((passed + 1)); }
bad() {
    failed=$((failed + 1))
    echo "FAIL [$session]: $*"
    pane 2>/dev/null | sed 's/^/    | /'
}
# wait_text TEXT: the pane shows TEXT within five seconds.
wait_text() {
    for _ in $(seq 100); do
        pane | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    return 1
}
# wait_gone TEXT: the pane stops showing TEXT within five seconds.
wait_gone() {
    for _ in $(seq 100); do
        pane | grep -qF -- "$1" || return 0
        sleep 0.05
    done
    return 1
}
wait_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
expect_text() { if wait_text "$1"; then ok; else bad "expected \"$1\""; fi; }
expect_gone() { if wait_gone "$1"; then ok; else bad "\"$1\" still shown"; fi; }
expect_line() {  # expect_line ROW TEXT: row (1-based) starts with TEXT
    local line
    for _ in $(seq 100); do
        line=$(pane | sed -n "$1p")
        [ "${line#"$2"}" != "$line" ] && { ok; return; }
        sleep 0.05
    done
    bad "row $1 should start with \"$2\", is \"$line\""
}
flag() { tm display -p -t "$session" "#{$1}"; }
send() { tm send-keys -t "$session" "$@"; }

# The pane runs this script in the BBS directory: it notes the terminal
# settings, runs the program, notes its exit status and the settings again.
cat >"$work/pane.sh" <<'PANE'
d=$1
ambrel=$2
cd "$3" || exit 1
echo "BEFORE-RUN"
stty -g >"$d/before"
"$ambrel"
echo $? >"$d/status"
stty -g >"$d/after"
echo "AFTER-RUN"
exec sleep 600
PANE

# start NAME DIR: a new session running the program in DIR.
start() {
    session=$1
    rm -f "$work/before" "$work/after" "$work/status"
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
        sh "$work/pane.sh" "$work" "$ambrel" "$2"
    wait_file "$work/before" || bad "the pane did not start"
}

# finished STATUS: the program ended with STATUS and gave the terminal back.
finished() {
    if wait_file "$work/status"; then
        local status
        status=$(cat "$work/status")
        [ "$status" = "$1" ] && ok || bad "exit status $status, expected $1"
    else
        bad "the program did not end"
        return
    fi
    wait_file "$work/after"
    cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
    expect_text "AFTER-RUN"
    [ "$(flag alternate_on)" = 0 ] && ok || bad "alternate screen still on"
    [ "$(flag cursor_flag)" = 1 ] && ok || bad "cursor not shown again"
    pane | grep -qF "BEFORE-RUN" && ok || bad "normal screen not restored"
    pane | grep -qF "Select Menu" && bad "menu left behind" || ok
}

bbs="$work/bbs"
"$samplebbs" "$bbs" >/dev/null || { echo "samplebbs failed"; exit 1; }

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
# Item 6 has no operation yet: the menu comes back, opened on item 6.
send Home Down Down Down Down Down Enter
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

# --- Q leaves too --------------------------------------------------------
start quit "$bbs"
expect_line 2 "║»Change File Information"
send q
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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
