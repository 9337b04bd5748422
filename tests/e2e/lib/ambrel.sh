# The end-to-end tests of the program itself start with
#
#   . "$(dirname "$0")/lib/ambrel.sh"
#   arguments ambrel samplebbs -- "$@"
#
# which sets $ambrel and $samplebbs to the programs' absolute paths. On top
# of the shared tmux helpers (tmux.sh) and the byte readers of the BBS files
# (bbs_bytes.sh) it gives sample_bbs DIR (a sample BBS generated there),
# start NAME DIR (a session running the program in DIR), program_pid (the
# program's process in the pane) and finished STATUS (the run ended with
# STATUS and gave the terminal back).
. "$(dirname "${BASH_SOURCE[0]}")/tmux.sh"
. "$(dirname "${BASH_SOURCE[0]}")/bbs_bytes.sh"

# sample_bbs DIR [OPTION...]: samplebbs generates a BBS into DIR with the
# options given, or the script ends.
sample_bbs() {
    local dir=$1
    shift
    "$samplebbs" "$@" "$dir" >/dev/null || { echo "samplebbs failed"; exit 1; }
}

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

# start NAME DIR [ENV=VALUE...]: a new session running the program in DIR,
# with the given variables set; the pane is start_cols x start_rows (80 x 25
# unless set).
start() {
    session=$1
    local dir=$2
    shift 2
    rm -f "$work/before" "$work/after" "$work/status"
    local envs=(-e LANG=C.UTF-8 -e LC_ALL=C.UTF-8)
    for e in "$@"; do envs+=(-e "$e"); done
    tm -f /dev/null new-session -d -s "$session" -x "${start_cols:-80}" -y "${start_rows:-25}" "${envs[@]}" \
        sh "$work/pane.sh" "$work" "$ambrel" "$dir"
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

# program_pid: the program's process, the one child of the pane's shell.
program_pid() {
    local shell_pid pid
    shell_pid=$(flag pane_pid)
    for _ in $(seq 100); do
        pid=$(pgrep -P "$shell_pid" -x ambrel | head -1)
        [ -n "$pid" ] && { echo "$pid"; return 0; }
        sleep 0.05
    done
    return 1
}
