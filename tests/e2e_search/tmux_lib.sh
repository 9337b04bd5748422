# Helpers for driving the program in tmux at 80 x 25 and reading its pane.
# Sourced by run.sh; every wait polls with a bound of five seconds.
# The caller sets: ambrel (the program), work (a scratch directory).

sock="$work/tmux.sock"
passed=0
failed=0
session=none
tm() { tmux -S "$sock" "$@"; }
pane() { tm capture-pane -p -t "$session"; }
pane_colours() { tm capture-pane -p -e -t "$session"; }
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
# expect_line ROW TEXT: screen row ROW (1-based) starts with TEXT.
# expect_row ROW TEXT: it holds TEXT somewhere.
row_matches() {  # row_matches ROW PATTERN DESCRIPTION
    local line
    for _ in $(seq 100); do
        line=$(pane | sed -n "$1p")
        # shellcheck disable=SC2254
        case $line in $2) ok; return ;; esac
        sleep 0.05
    done
    bad "row $1 should $3, is \"$line\""
}
expect_line() { row_matches "$1" "$(glob_quote "$2")*" "start with \"$2\""; }
expect_row() { row_matches "$1" "*$(glob_quote "$2")*" "hold \"$2\""; }
# A text as a glob that matches only itself.
glob_quote() { printf '%s' "$1" | sed 's/[][*?\\]/\\&/g'; }
# expect_pane FILE: the pane (with its colours) becomes exactly FILE.
expect_pane() {
    for _ in $(seq 100); do
        pane_colours | cmp -s - "$1" && { ok; return; }
        sleep 0.05
    done
    bad "the screen is not as it was"
    diff <(pane) <(sed 's/\x1b\[[0-9;]*m//g' "$1") | sed 's/^/    diff: /'
}
send() { tm send-keys -t "$session" "$@"; }
flag() { tm display -p -t "$session" "#{$1}"; }

# The pane runs this script: it notes the terminal settings, runs the
# program in the BBS directory, notes its exit status and the settings again.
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

# start NAME BBS [ENV=VALUE...]: a new session running the program in BBS.
start() {
    session=$1
    local bbs=$2
    shift 2
    rm -f "$work/before" "$work/after" "$work/status"
    local envs=(-e LANG=C.UTF-8 -e LC_ALL=C.UTF-8)
    for e in "$@"; do envs+=(-e "$e"); done
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 "${envs[@]}" \
        sh "$work/pane.sh" "$work" "$ambrel" "$bbs"
    expect_text "Select Menu: F1 = HELP"
}

# finished: the program ended with status 0 and left the terminal as it was.
finished() {
    if wait_file "$work/status"; then
        [ "$(cat "$work/status")" = 0 ] && ok || bad "exit status $(cat "$work/status")"
    else
        bad "the program did not end"
        return
    fi
    wait_file "$work/after"
    cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed"
    expect_text "AFTER-RUN"
    [ "$(flag alternate_on)" = 0 ] && ok || bad "alternate screen still on"
    tm kill-session -t "$session"
}

# quit: Esc until the main menu has gone and the program has ended.
quit() {
    for _ in 1 2 3 4 5; do
        [ -s "$work/status" ] && break
        send Escape
        sleep 0.2
    done
    finished
}
