#!/usr/bin/env bash
# Runs the program in tmux at 80 x 25 on the sample BBS with archives made
# here by the real archivers (zip, 7z, arj, jlha): each is uploaded with the
# description file it carries (ZIP, 7Z and LZH read in-process, ARJ taken out
# by the configured archiver) and the record and .EXT bytes are checked;
# each is shown by the archive view (V); and the virus scan runs clamscan
# with a signature database made here, on a clean archive and on one that
# matches. Exit 77 (skipped) only when tmux or a program is missing
# (scripts/deps test installs them).
#   archives.sh AMBREL SAMPLEBBS [part...]   parts: upload view scan
set -u
. "$(dirname "$0")/lib/ambrel.sh"
arguments ambrel samplebbs -- "$@"
needs zip unzip 7z arj lha jlha clamscan sigtool

# An .EXT entry: the padded name and a NUL, the text's length (16 bits, low
# byte first), the text.
ext_entry() {
    printf '%s\0' "$1"
    le16 ${#2}
    printf '%s' "$2"
}

bbs="$work/bbs"
sample_bbs "$bbs"
bbs=$(cd "$bbs" && pwd -P)
new="$bbs/FILES/NEW"
rm -f "$new"/*  # New Uploads holds only the archives made here

# The archives: four with a description file, two for the scan without one.
make_archive() {  # make_archive DIR ARCHIVE COMMAND...: packs DIR's files
    local dir=$1 archive=$2
    shift 2
    (cd "$dir" && "$@" "$new/$archive" $(ls) >/dev/null 2>&1) || { echo "cannot make $archive"; exit 1; }
}
member() { mkdir -p "$work/src/$1"; printf "$3" >"$work/src/$1/$2"; }
member zip FILE_ID.DIZ 'Tools 1.0 - the ZIP one\r\nZip line two\r\n\r\nZip line four\r\n'
member zip README.TXT 'zip readme\r\n'
member 7z FILE_ID.DIZ '\033[1;32mDocs for 7z\033[0m   readers\r\nSeven line two\r\n'
member 7z NOTES.TXT 'seven notes\r\n'
member arj FILE_ID.DIZ 'Kit 2 - the ARJ one\r\nArj line two\r\n'
member arj KIT.DOC 'arj documentation\r\n'
member lzh DESC.SDI 'Pack of LZH things\r\nLha line two\r\n'
member lzh PACK.TXT 'lzh text\r\n'
member clean README.TXT 'nothing to see here\r\n'
member bad README.TXT 'look inside\r\n'
member bad EVIL.COM 'harmless file that the scan test signature names\n'
make_archive "$work/src/zip" TOOLS.ZIP zip -q -X
make_archive "$work/src/7z" DOCS.7Z 7z a -bd -y
make_archive "$work/src/arj" KIT.ARJ arj a -y
make_archive "$work/src/lzh" PACK.LZH jlha a
make_archive "$work/src/clean" CLEAN.ZIP zip -q -X
make_archive "$work/src/bad" BAD.ZIP zip -q -X
(cd "$work/src/bad" && sigtool --md5 EVIL.COM) >"$work/test.hdb"

# The area list of upload and of the scan: New Uploads is the last area.
dir="$bbs/DATA/NEWUP.dir"
ext="$bbs/DATA/NEWUP.ext"  # named after NEWUP.dir, as the BBS names it

# --- Upload: the description files at the prompt ---------------------------
if want upload || want view || want scan; then
start upload "$bbs"
expect_text "Select Menu: F1 = HELP"
send Down Down Down Down Down Down Down Down Enter
expect_text "Pick Section To Upload Into"
send End Enter
expect_text "Key File Mask / ESC To Abort / <CR> = *.*"
send Enter
# Offered by name: BAD.ZIP, CLEAN.ZIP, DOCS.7Z, KIT.ARJ, PACK.LZH, TOOLS.ZIP.
# The two without a description file open an empty prompt, as ever. Names
# are shown padded once the area holds a record.
for f in BAD.ZIP CLEAN.ZIP; do
    [ $f = BAD.ZIP ] && expect_text "Upload BAD.ZIP into NEWUP" || expect_text "Upload CLEAN   .ZIP into NEWUP"
    send Enter
    expect_text "Enter New Description:"
    send -l "Typed for $f"
    expect_text "Typed for $f"
    send Enter
done
# The others open with the description typed in and their extended lines
# above it; Enter accepts.
check_prompt() {  # check_prompt FILE DESCRIPTION EXTENDED-LINE
    expect_text "Upload $1 into NEWUP"
    send Enter
    expect_text "Enter New Description:"
    expect_text "$2"
    expect_text "$3"
}
check_prompt "DOCS    .7Z " "Docs for 7z readers" "Seven line two"
send Enter
check_prompt "KIT     .ARJ" "Kit 2 - the ARJ one" "Arj line two"
send Enter
check_prompt "PACK    .LZH" "Pack of LZH things" "Lha line two"
send Enter
check_prompt "TOOLS   .ZIP" "Tools 1.0 - the ZIP one" "Zip line four"
# The prompt's text is edited with the line input's keys.
send BSpace BSpace BSpace BSpace BSpace BSpace BSpace
send -l "Zip"
send Enter
expect_line 10 "║»Upload Files"
send Escape
finished 0

[ "$(u32 "$dir" 140)" = 6 ] && ok || bad "upload: count $(u32 "$dir" 140)"
check_record() {  # check_record N NAME DESCRIPTION FLAGS
    local at=$(($1 * 144))
    [ "$(text_at "$dir" "$at" 13)" = "$2" ] && ok || bad "record $1: name \"$(text_at "$dir" "$at" 13)\""
    [ "$(text_at "$dir" $((at + 13)) 59)" = "$3" ] && ok ||
        bad "record $1: description \"$(text_at "$dir" $((at + 13)) 59)\", expected \"$3\""
    [ "$(u16 "$dir" $((at + 134)))" = "$4" ] && ok || bad "record $1: flags $(u16 "$dir" $((at + 134))), expected $4"
}
check_record 1 "TOOLS   .ZIP" "Tools 1.0 - the Zip" 2048
check_record 2 "PACK    .LZH" "Pack of LZH things" 2048
check_record 3 "KIT     .ARJ" "Kit 2 - the ARJ one" 2048
check_record 4 "DOCS    .7Z " "Docs for 7z readers" 2048
check_record 5 "CLEAN   .ZIP" "Typed for CLEAN.ZIP" 0
check_record 6 "BAD     .ZIP" "Typed for BAD.ZIP" 0
{
    ext_entry "DOCS    .7Z " $'Seven line two\r\n'
    ext_entry "KIT     .ARJ" $'Arj line two\r\n'
    ext_entry "PACK    .LZH" $'Lha line two\r\n'
    ext_entry "TOOLS   .ZIP" $'Zip line two\r\n\r\nZip line four\r\n'
} >"$work/ext.expected"
cmp -s "$ext" "$work/ext.expected" && ok || {
    bad "upload: the .EXT file is not as expected"
    diff <(od -c "$work/ext.expected") <(od -c "$ext") | sed 's/^/    diff: /' | head -20
}
[ "$(ls -A "$bbs/TEMP")" = "" ] && ok || bad "upload left $(ls -A "$bbs/TEMP" | tr '\n' ' ') in TEMP"
fi

# open_new_uploads: main-menu item 11, then New Uploads' file listing.
open_new_uploads() {
    send End Enter
    expect_text "Select Transfer Section To Virus Scan"
    send End Enter
    expect_text "New Uploads : 6 File(s)"
}

# --- V: the archive view of each kind -------------------------------------
if want view; then
start view "$bbs"
expect_text "Select Menu: F1 = HELP"
open_new_uploads
view_row() {  # view_row KEYS MEMBER OTHER-TEXT [VIEWER-KEY]: V on the file KEYS lead to
    send "$1" v
    expect_text " List Archive Contents / ESC To Exit "
    [ $# -gt 3 ] && send "$4"
    expect_text_ci "$2"
    expect_text_ci "$3"
    send Escape
    expect_gone "List Archive Contents"
}
# The LZH lister is whichever "lha" the machine has (lhasa or jlha), and the
# two show member names in different letter case.
expect_text_ci() {
    for _ in $(seq 200); do
        pane | grep -qiF -- "$1" && { ok; return; }
        sleep 0.05
    done
    bad "expected \"$1\" (any case)"
}
view_row Home "FILE_ID.DIZ" "Archive:  $new/TOOLS.ZIP"
view_row Down "desc.sdi" "pack.txt"
view_row Down "FILE_ID.DIZ" "KIT.DOC"
view_row Down "FILE_ID.DIZ" "NOTES.TXT" End  # 7z lists its members below its banner
send Escape
expect_text "Select Menu: F1 = HELP"
send Escape
finished 0
fi

# --- Item 11: the virus scan with clamscan --------------------------------
if want scan; then
start scan "$bbs" "AMBREL_SCAN=clamscan --no-summary -d $work/test.hdb -r ."
expect_text "Select Menu: F1 = HELP"
open_new_uploads
# CLEAN.ZIP (5) and BAD.ZIP (6) tagged.
send Home Down Down Down Down Space Down Space
expect_row 18 "*CLEAN   .ZIP"
expect_row 19 "*BAD     .ZIP"
send Enter
expect_text " Virus Scan Results / ESC To Exit "
expect_text "CLEAN.ZIP: No Virus Found"
expect_text "./README.TXT: OK"
expect_text "BAD.ZIP: Virus Found"
expect_text "./EVIL.COM: EVIL.COM.UNOFFICIAL FOUND"
send Escape
expect_gone "Virus Scan Results"
expect_text "Select Menu: F1 = HELP"
send Escape
# The scan used the normal screen, so what stood there before is gone.
wait_file "$work/status" && [ "$(cat "$work/status")" = 0 ] && ok || bad "the program did not end with status 0"
wait_file "$work/after"
cmp -s "$work/before" "$work/after" && ok || bad "terminal settings changed"
expect_text "AFTER-RUN"
[ "$(flag alternate_on)" = 0 ] && ok || bad "alternate screen still on"
[ "$(ls -A "$bbs/TEMP")" = "" ] && ok || bad "the scan left $(ls -A "$bbs/TEMP" | tr '\n' ' ') in TEMP"
fi

finish_counts
