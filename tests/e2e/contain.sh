#!/usr/bin/env bash
# Faults from outside in a real terminal (tmux at 80 x 25) on a sample BBS:
# a file-size limit while a .dir is rewritten, and SIGTERM or SIGHUP while
# the virus scanner runs. The program must report the write and keep the old
# file, and leave nothing of its own behind in either case.
# Exit 77 (skipped) only when tmux or prlimit is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"
needs prlimit

bbs="$work/bbs"
sample_bbs "$bbs"
real_ambrel=$ambrel

# Nothing in DATA but the BBS's own files (and the lock file changes keep).
only_bbs_files() {
    local stray
    stray=$(ls -A "$bbs/DATA" | grep -v -E '^[A-Za-z0-9_]+\.(dir|EXT)$|^dirs\.dat$|^\.ambrel-lock$')
    [ -z "$stray" ] && ok || bad "left in DATA: $stray"
}

# --- A file-size limit below the size of the .dir being sorted ---------------
# The shell leaves SIGXFSZ at its default action; the program must make the
# write fail instead of being killed by it.
cp -a "$bbs/DATA" "$work/DATA.before"
cat >"$work/limited.sh" <<LIMITED
#!/bin/sh
exec prlimit --fsize=1000 "$real_ambrel" "\$@"
LIMITED
chmod +x "$work/limited.sh"
ambrel="$work/limited.sh"
start fsize "$bbs"
expect_text "Select Menu: F1 = HELP"
send Down Down Down Down Down Down Enter      # Sort Files
expect_text "Pick Sorting Order / ESC To Abort"
send Enter                                    # by name
expect_text "General Utilities"
send Enter                                    # its .dir has 1296 bytes
expect_text "Could Not Write File: DATA\\GENERAL.dir"
expect_text "The File Was Left As It Was"
send Enter
# Back to the menu one Esc at a time: each Esc only after the screen has
# taken the one before (a slow machine must not get an Esc too many, which
# would end the program at the menu).
for _ in 1 2 3; do
    wait_gone "The File Was Left As It Was" || break
    pane | grep -qF "Select Menu: F1 = HELP" && break
    sleep 1
    pane | grep -qF "Select Menu: F1 = HELP" && break
    shown=$(pane)
    send Escape
    for _ in $(seq 200); do [ "$(pane)" != "$shown" ] && break; sleep 0.05; done
done
expect_text "Select Menu: F1 = HELP"
send Escape
finished 0
tm kill-session -t "$session"
cmp -s "$bbs/DATA/GENERAL.dir" "$work/DATA.before/GENERAL.dir" && ok || bad "GENERAL.dir changed"
only_bbs_files
ambrel=$real_ambrel

# --- SIGTERM and SIGHUP while the virus scanner runs --------------------------
# The stand-in scanner notes that it runs and then sleeps; the signal comes
# while it sleeps in the private directory with the unpacked archive.
if command -v unzip >/dev/null 2>&1; then
    for sig in TERM HUP; do
        rm -f "$work/scanning"
        start "scan_$sig" "$bbs" "AMBREL_SCAN=echo running >$work/scanning; exec sleep 30"
        expect_text "Select Menu: F1 = HELP"
        send End Enter                            # Virus Scan Files
        expect_text "Select Transfer Section To Virus Scan"
        send Enter
        expect_text "General Utilities : 8 File(s)"
        send Down Space Enter                     # QEDIT30.ZIP
        wait_file "$work/scanning" || bad "the scanner did not start"
        ls -d "$bbs/TEMP/ambrel-scan-"* >/dev/null 2>&1 && ok || bad "no private directory while scanning"
        pid=$(program_pid) || bad "no program process"
        kill -s "$sig" "$pid"
        # The scanner had the normal screen, so the pane shows its own.
        wait_file "$work/status" || bad "the program did not end"
        [ "$(cat "$work/status")" = $((128 + $(kill -l "$sig"))) ] && ok || bad "exit status $(cat "$work/status")"
        wait_file "$work/after"
        cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed"
        [ "$(flag alternate_on)" = 0 ] && ok || bad "alternate screen still on"
        tm kill-session -t "$session"
        left=$(ls -A "$bbs/TEMP")
        [ -z "$left" ] && ok || bad "left in TEMP after SIG$sig: $left"
        pgrep -f "sleep 30" -P "$pid" >/dev/null 2>&1 && bad "the scanner still runs" || ok
    done
else
    echo "unzip is not installed: the scan part skipped"
fi

finish_counts
