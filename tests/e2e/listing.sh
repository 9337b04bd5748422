#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on a generated BBS of one area of
# 32,767 records and walks the Delete Files listing: its title counts them
# all, End shows the last record on the last row, T marks every row, Home
# and PgDn come back to the first pages; Esc leaves without a change.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs" --areas 1 --records 32767 --present 50
cp -a "$bbs/DATA" "$work/data-before"

start listing "$bbs"
expect_line 2 "║»Change File Information"  # ready for keys
send Down Down Down Enter                    # Delete Files
expect_text "Select Section To Remove Files From"
send Enter
expect_text "File Area 1 : 32767 File(s)"
expect_line 14 "║» A0000000.ZIP"
send End
expect_line 24 "║» A0032766.ZIP"
expect_line 23 "║  A0032765.ZIP"
send T
expect_line 24 "║»*A0032766.ZIP"
expect_line 14 "║ *A0032756.ZIP"
send Home PgDn
expect_line 14 "║»*A0000010.ZIP"
send Escape                                 # Esc in the listing ends the operation
expect_gone "File Area 1 : 32767 File(s)"
expect_gone "Select Section To Remove Files From"
expect_line 5 "║»Delete Files"
send Escape
finished 0
diff -r "$work/data-before" "$bbs/DATA" >/dev/null && ok || bad "a data file changed"
finish_counts
