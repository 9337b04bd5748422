# The tmux harness of the end-to-end tests, sourced by their run scripts
# after they have set $ambrel (the program, an absolute path): a scratch
# directory $work removed at exit, a tmux server of its own on a socket in
# it, and helpers that type keys, read the pane with bounded waits, count
# passes and failures, and check that a run ended and gave the terminal back.
# Exits 77 (skipped) when tmux is not installed.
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

