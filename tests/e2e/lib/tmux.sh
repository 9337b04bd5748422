# Shared by the end-to-end tests that drive a program in tmux at 80 x 25.
# Sourced first, after exporting what the sessions must inherit (the tmux
# server started here hands its environment on); it leaves:
#   work (a private temp dir, removed at exit), sock, session, passed, failed,
#   arguments, parts, want, needs,
#   tm, pane, send, flag, ok, bad, wait_text, wait_gone, wait_file,
#   expect_text, expect_gone, expect_line, expect_row, finish_counts.
# Ends the script as skipped (77) only when tmux, or a program named to
# needs, is not installed.
export LC_ALL=C.UTF-8

# needs PROGRAM...: the script ends as skipped (77) unless each is installed.
needs() {
    local p
    for p in "$@"; do
        if ! command -v "$p" >/dev/null 2>&1; then
            echo "$p is not installed: skipped"
            exit 77
        fi
    done
}
needs tmux

# arguments NAME... -- "$@": the script's arguments, the programs it drives
# first. Each NAME is set to the absolute path of the argument in its place
# (a missing one ends the script with its usage); the arguments after them
# name the parts to run, for want.
arguments() {
    local names=() name
    while [ "$1" != "--" ]; do
        names+=("$1")
        shift
    done
    shift
    for name in "${names[@]}"; do
        if [ -z "${1:-}" ]; then
            echo "usage: $(basename "$0")$(printf ' path-to-%s' "${names[@]}") [part...]" >&2
            exit 2
        fi
        printf -v "$name" '%s' "$(realpath "$1")"
        shift
    done
    parts=" $* "
}
# want PART: the part runs when no parts were named or it is one of them.
want() { [ "$parts" = "  " ] || [ "${parts#* $1 }" != "$parts" ]; }

work=$(mktemp -d)
sock="$work/tmux.sock"
cleanup() { tmux -S "$sock" kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

passed=0
failed=0
session=none
tm() { tmux -S "$sock" "$@"; }
# One server for the whole script, kept up between sessions. Left to itself
# the server exits with its last session, and a session started at that
# moment can reach the server on its way out ("server exited unexpectedly"),
# which fails the test at random under load.
tm -f /dev/null start-server \; set-option -g exit-empty off
pane() { tm capture-pane -p -t "$session"; }
send() { tm send-keys -t "$session" "$@"; }
flag() { tm display -p -t "$session" "#{$1}"; }
ok() { passed=$((passed + 1)); }
bad() {
    failed=$((failed + 1))
    echo "FAIL [$session]: $*"
    [ -s "$work/status" ] && echo "    (the program had ended with status $(cat "$work/status"))"
    pane 2>/dev/null | sed 's/^/    | /'
}
# wait_text TEXT: the pane shows TEXT within ten seconds.
wait_text() {
    for _ in $(seq 200); do
        pane | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    return 1
}
# wait_gone TEXT: the pane stops showing TEXT within ten seconds.
wait_gone() {
    for _ in $(seq 200); do
        pane | grep -qF -- "$1" || return 0
        sleep 0.05
    done
    return 1
}
# wait_file FILE: FILE exists and is not empty within ten seconds.
wait_file() {
    for _ in $(seq 200); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
expect_text() { if wait_text "$1"; then ok; else bad "expected \"$1\""; fi; }
expect_gone() { if wait_gone "$1"; then ok; else bad "\"$1\" still shown"; fi; }
expect_line() {  # expect_line ROW TEXT: row (1-based) starts with TEXT
    local line
    for _ in $(seq 200); do
        line=$(pane | sed -n "$1p")
        [ "${line#"$2"}" != "$line" ] && { ok; return; }
        sleep 0.05
    done
    bad "row $1 should start with \"$2\", is \"$line\""
}
# expect_row ROW TEXT: screen row ROW (1-based) holds TEXT somewhere.
expect_row() {
    local line
    for _ in $(seq 100); do
        line=$(pane | sed -n "$1p")
        [ "${line#*"$2"}" != "$line" ] && { ok; return; }
        sleep 0.05
    done
    bad "row $1 should hold \"$2\", is \"$line\""
}
# finish_counts: the closing line, and the script's status.
finish_counts() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
