# The bytes of the BBS files for the end-to-end tests, read with od and dd:
# little-endian numbers, text slots and the 144-byte records of a .dir file
# (record 0 is the header; its count stands at offset 140). Sourced by
# ambrel.sh.
u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }  # FILE OFFSET
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }  # FILE OFFSET
bytes_of() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null; }  # FILE OFFSET LENGTH
# text_at FILE OFFSET WIDTH: the text of a slot, up to its NUL.
text_at() { bytes_of "$1" "$2" "$3" | tr '\0' '\n' | head -1; }
record() { dd if="$1" bs=144 skip="$2" count=1 2>/dev/null; }  # FILE N
records() { dd if="$1" bs=144 skip="$2" count="$3" 2>/dev/null; }  # FILE FIRST HOW-MANY
count_of() { u32 "$1" 140; }  # FILE: the count of a .dir file's header
# names FILE: the names of the counted records, one a line, in order.
names() {
    local k
    for k in $(seq 1 "$(count_of "$1")"); do text_at "$1" $((k * 144)) 12; echo; done | sed '/^$/d'
}
# le16 / le32 NUMBER: its bytes, low byte first.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
# area_files DIRS_DAT: the areas' file names, one a line, in dirs.dat order
# (141 bytes an area, the name at offset 41).
area_files() {
    local k
    for k in $(seq 0 $(($(stat -c %s "$1") / 141 - 1))); do text_at "$1" $((k * 141 + 41)) 9; echo; done | sed '/^$/d'
}
