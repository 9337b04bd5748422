#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on a freshly generated sample BBS and
# drives menu items 1 (change file information), 4 (delete), 5 (manage file
# areas), 6 (move), 9 and 10 (upload); after each, the BBS files are compared
# byte for byte with what the operation must have made of them.
# Exit 77 (skipped) only when tmux is not installed.
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"

bbs="$work/bbs"
sample_bbs "$bbs" --random-headers  # item 9 checks that every header byte survives
data="$bbs/DATA"
exp="$work/expected"
mkdir -p "$exp"

# --- Bytes of the BBS files --------------------------------------------------
# A header as read with a new count: bytes 0..139 as they were.
header_with_count() { bytes_of "$1" 0 140; le32 "$2"; }
# A text slot: the text, its NUL, then zeros to the width.
slot() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
same() {  # same FILE EXPECTED WHAT
    if cmp -s "$1" "$2"; then ok; else bad "$3: $(basename "$1") differs: $(cmp "$1" "$2" 2>&1 | head -1)"; fi
}
snap() { cp -a "$data" "$exp/before"; cp -a "$bbs/FILES" "$exp/files"; }
was() { echo "$exp/before/$1"; }

# --- Item 1: a new description, then a new extended description -------------
snap
start change "$bbs"
expect_line 2 "║»Change File Information"
send Enter
expect_text "Select Transfer Section"
send Enter                     # General Utilities
expect_text "General Utilities : 8 File(s)"
send Down Enter                # its second file
expect_text "Change File Information Queue"
expect_text " Times D/L    : "
send Down Enter                # the description
expect_text "Enter New Description:"
send -l "Edited in a terminal"
send Enter
expect_text "Description  : Edited in a terminal"   # the marker stands on the row
send Down Enter                # the extended description
expect_text "Key New Description / ESC To Abort / Blank Line To End"
send -l "Line one"
send Enter
send -l "Line two"
send Enter Enter
expect_text "Save New Extended Description"
send Enter
expect_text "Extended Desc: YES"
send Escape
expect_text "General Utilities : 8 File(s)"
send Escape
expect_line 2 "║»Change File Information"
send Escape
finished 0

g=$(was GENERAL.dir)
{
    records "$g" 0 2
    bytes_of "$g" 288 13
    slot "Edited in a terminal" 21      # the typed text and its NUL; the rest of the slot stays
    bytes_of "$g" $((288 + 34)) $((134 - 34))
    le16 $(( ($(u16 "$g" $((288 + 134))) & 0x77FF) | 0x0800 ))  # the BBS's bit set, the other bits kept
    bytes_of "$g" $((288 + 136)) $(($(stat -c %s "$g") - 288 - 136))
} >"$exp/GENERAL.dir"
same "$data/GENERAL.dir" "$exp/GENERAL.dir" "item 1"
name2=$(bytes_of "$g" 288 12)
{
    cat "$(was GENERAL.EXT)"
    slot "$name2" 13
    le16 20
    printf 'Line one\r\nLine two\r\n'
} >"$exp/GENERAL.EXT"
same "$data/GENERAL.EXT" "$exp/GENERAL.EXT" "item 1"

# --- Item 4: two records removed, the files stay -----------------------------
rm -rf "$exp/before" "$exp/files"
snap
start delete "$bbs"
expect_line 2 "║»Change File Information"  # ready for keys
send Down Down Down Enter
expect_text "Select Section To Remove Files From"
send Home Down Enter           # Games & Amusements
expect_text "Games & Amusements : 6 File(s)"
send Space Down Space Enter    # its first two files, tagged
expect_text "Only Remove From BBS Database"
send Down Enter
expect_text "Only Remove From BBS Database"
send Down Enter
expect_line 5 "║»Delete Files"
send Escape
finished 0
g=$(was GAMES.dir)
{
    header_with_count "$g" 4
    records "$g" 3 4                # nothing behind the count
} >"$exp/GAMES.dir"
same "$data/GAMES.dir" "$exp/GAMES.dir" "item 4"
diff -r "$exp/files" "$bbs/FILES" >/dev/null && ok || bad "item 4: a download file changed"

# --- Item 5: an area added behind the last, then deleted again ---------------
rm -rf "$exp/before" "$exp/files"
snap
start areas "$bbs"
expect_line 2 "║»Change File Information"  # ready for keys
send Down Down Down Down Enter
expect_text "Manage File Areas"
send Enter                     # Add
expect_text "Select Position To Insert Before"
send End Enter
expect_line 6 "║»Manage File Areas"
{
    cat "$(was dirs.dat)"
    slot "** NEW DIR **" 41
    slot "NONAME" 9
    slot "$(text_at "$bbs/CONFIG.DAT" 285 81)" 81
    printf '\x0a\x00\x00\x00\x32\x00\x00\x00\x00\x00'
} >"$exp/dirs.dat"
same "$data/dirs.dat" "$exp/dirs.dat" "item 5 add"
send Enter
expect_text "Manage File Areas"
send Down Enter                # Delete
expect_text "Select Transfer Section To Delete"
expect_text "** NEW DIR **"
send End Enter
expect_line 6 "║»Manage File Areas"
send Escape
finished 0
same "$data/dirs.dat" "$(was dirs.dat)" "item 5 delete"

# --- Item 6: a file moved to another area ------------------------------------
rm -rf "$exp/before" "$exp/files"
snap
start move "$bbs"
expect_line 2 "║»Change File Information"  # ready for keys
send Down Down Down Down Down Enter
expect_text "Select Section To Move Files From"
send Home Down Down Enter      # Programming
expect_text "Programming: C, Pascal, Assembler : 6 File(s)"
send Space Enter               # its first file
expect_text "To Which Section?"
send Home Down Down Down Enter # Graphics
expect_line 7 "║»Move Files"
send Escape
finished 0
p=$(was PROGRAM.dir)
q=$(was GRAPHICS.dir)
moved=$(bytes_of "$p" 144 12)
{
    header_with_count "$p" 5
    records "$p" 2 5
} >"$exp/PROGRAM.dir"
same "$data/PROGRAM.dir" "$exp/PROGRAM.dir" "item 6 source"
{
    header_with_count "$q" 11
    record "$p" 1
    records "$q" 1 10
} >"$exp/GRAPHICS.dir"
same "$data/GRAPHICS.dir" "$exp/GRAPHICS.dir" "item 6 target"
plain=$(echo "$moved" | tr -d ' ')
src=$(find "$exp/files/PROG" -maxdepth 1 -iname "$plain" | head -1)
if [ -n "$src" ] && [ -f "$bbs/FILES/GFX/$plain" ]; then
    cmp -s "$src" "$bbs/FILES/GFX/$plain" && ok || bad "item 6: the copy differs"
    [ ! -e "$bbs/FILES/PROG/$(basename "$src")" ] && ok || bad "item 6: the source file is still there"
else
    bad "item 6: $plain not in the target directory"
fi

# --- Item 9: one file uploaded into New Uploads ------------------------------
rm -rf "$exp/before" "$exp/files"
snap
start upload "$bbs"
expect_line 2 "║»Change File Information"  # ready for keys
send Down Down Down Down Down Down Down Down Enter
expect_text "Pick Section To Upload Into"
send End Enter                 # New Uploads
expect_text "Key File Mask / ESC To Abort / <CR> = *.*"
send Enter
expect_text "Upload UPDATE.ZIP into NEWUP"
send Enter
expect_text "Enter New Description:"
send -l "A fresh update"
send Enter
expect_text "into NEWUP"       # the next file is offered
send Escape
expect_line 10 "║»Upload Files"
send Escape
finished 0
n="$data/NEWUP.dir"
[ "$(count_of "$n")" = 1 ] && ok || bad "item 9: count $(count_of "$n")"
cmp -s <(bytes_of "$n" 0 140) <(bytes_of "$(was NEWUP.dir)" 0 140) && ok || bad "item 9: header bytes changed"
[ "$(stat -c %s "$n")" = 288 ] && ok || bad "item 9: length $(stat -c %s "$n")"
sysop=$(text_at "$bbs/CONFIG.DAT" 836 60 | sed -E 's/.*/\L&/; s/(^|[ -/])([a-z])/\1\U\2/g')
uploader="$sysop #1"
[ "$(u16 "$bbs/CONFIG.DAT" 954)" != 0 ] && uploader="$uploader @$(u16 "$bbs/CONFIG.DAT" 954)"
[ "$(text_at "$n" 144 13)" = "UPDATE  .ZIP" ] && ok || bad "item 9: name $(text_at "$n" 144 13)"
[ "$(text_at "$n" 157 59)" = "A fresh update" ] && ok || bad "item 9: description"
[ "$(text_at "$n" 216 9)" = "$(date +%m/%d/%y)" ] && ok || bad "item 9: date $(text_at "$n" 216 9)"
[ "$(text_at "$n" 225 47)" = "$uploader" ] && ok || bad "item 9: uploader \"$(text_at "$n" 225 47)\", expected \"$uploader\""
[ "$(bytes_of "$n" 271 1 | od -An -tu1 | tr -d ' ')" = 0 ] && ok || bad "item 9: byte 127 not 0"
[ "$(u16 "$n" 272).$(u16 "$n" 274).$(u16 "$n" 276).$(u16 "$n" 278)" = "0.0.1.0" ] && ok || bad "item 9: fixed words"
[ "$(u32 "$n" 284)" = "$(stat -c %s "$bbs/FILES/NEW/UPDATE.ZIP")" ] && ok || bad "item 9: size"
now=$(date +%s)
t=$(u32 "$n" 280)
[ $((now - t)) -ge 0 ] && [ $((now - t)) -lt 120 ] && ok || bad "item 9: upload time $t, now $now"

# --- Item 10: all areas; the first file offered is uploaded, Esc ends -------
rm -rf "$exp/before" "$exp/files"
snap
start upload_all "$bbs"
expect_line 2 "║»Change File Information"  # ready for keys
send Down Down Down Down Down Down Down Down Down Enter
expect_text "Key File Mask / ESC To Abort / <CR> = *.*"
send Enter
expect_text "Uploading Files For All Sections"
expect_text "Upload All / Any Key To Abort"
expect_text "Choose Option / ESC To Abort"
first=$(pane | grep -o ' into [A-Z0-9_]*' | head -1)   # the area the choice box names
area=${first##* }
send Enter
expect_text "Enter New Description:"
send -l "Found by the walk"
send Enter
expect_text "Choose Option / ESC To Abort"
send Escape
expect_line 11 "║»Upload Files(ALL)"
send Escape
finished 0
changed=0
for f in "$data"/*.dir; do
    b=$(basename "$f")
    if [ "${b%.dir}" = "$area" ]; then
        o=$(was "$b")
        c=$(count_of "$o")
        {
            header_with_count "$o" $((c + 1))
            record "$f" 1
            records "$o" 1 "$c"
            records "$o" $((c + 2)) 65535   # what lay behind the record written over
        } >"$exp/$b"
        same "$f" "$exp/$b" "item 10"
        [ "$(text_at "$f" 157 59)" = "Found by the walk" ] && ok || bad "item 10: description"
        changed=1
    else
        same "$f" "$(was "$b")" "item 10: an area not uploaded into"
    fi
done
[ "$changed" = 1 ] && ok || bad "item 10: no area named \"$area\" (from \"$first\")"

finish_counts
