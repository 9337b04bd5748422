#!/usr/bin/env bash
# ambrelutil has no screen, so it links none of the screen's code: it
# defines no symbol that the window library, its device layer or the rooms
# that draw on them define, and it needs no curses library.
#
#   links_no_screen.sh AMBRELUTIL LIBRARY...    LIBRARY: the static libraries of that code
set -u
program=$1
shift
failures=0

# The strong definitions (text, data, read-only data, bss) an object file or
# program holds; weak ones are the inline and template code every user of a
# header gets.
strong_symbols() { nm --defined-only "$1" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDRB]$/ { print $3 }' | LC_ALL=C sort -u; }

mine=$(strong_symbols "$program")
if [ -z "$mine" ]; then
  echo "no symbols in $program (stripped?): nothing to compare"
  exit 1
fi
for library in "$@"; do
  theirs=$(strong_symbols "$library")
  if [ -z "$theirs" ]; then
    echo "no symbols in $library: nothing to compare"
    failures=$((failures + 1))
    continue
  fi
  shared=$(LC_ALL=C comm -12 <(printf '%s\n' "$mine") <(printf '%s\n' "$theirs"))
  if [ -n "$shared" ]; then
    echo "$(basename "$program") holds code of $(basename "$library"):"
    printf '%s\n' "$shared" | head -20 | c++filt | sed 's/^/  /'
    failures=$((failures + 1))
  fi
done

if needed=$(readelf -d "$program" | grep -i 'NEEDED.*curses'); then
  echo "$(basename "$program") needs a curses library:"
  echo "$needed"
  failures=$((failures + 1))
fi

if [ $failures -gt 0 ]; then
  exit 1
fi
echo "$(basename "$program") holds no screen code and needs no curses library"
