#!/usr/bin/env bash
# The manual pages: groff (and mandoc and man, when installed) read them
# without a single warning; each has the sections a manual page is looked up
# by; ambrel.1 names no option the program lacks; and, when ambrelutil is
# built, its page documents exactly the commands that `ambrelutil --help`
# lists and every option their helps list, and no option besides; the
# version the pages and the README show is the one the programs print.
#
#   man_pages.sh MAN-DIR AMBREL [AMBRELUTIL]
set -uo pipefail
MAN=$1
AMBREL=$2
UTIL=${3:-}
command -v groff >/dev/null || { echo "groff is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The page as plain text, wide enough that no tag or option is broken.
render() { groff -man -Tascii -P-cbu -rLL=250n -rHY=0 "$1" 2>/dev/null; }
# The lines of one section of the rendered page, its heading left out.
section() { awk -v s="$2" '/^[A-Z][A-Z ]*$/ { inside = ($0 == s); next } inside' <<<"$1"; }
# The long options a text names, one a line, each once.
long_options() { grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }

for page in "$MAN/ambrel.1" "$MAN/ambrelutil.1"; do
  name=$(basename "$page")
  [ -f "$page" ] || { fail "$name: missing"; continue; }
  for device in utf8 ascii; do
    out=$(groff -ww -z -man -T"$device" "$page" 2>&1)
    [ -z "$out" ] || fail "$name: groff -T$device warns:"$'\n'"$out"
  done
  if command -v mandoc >/dev/null; then
    out=$(mandoc -Tlint -W warning "$page" 2>&1) || fail "$name: mandoc -Tlint exits $?"
    [ -z "$out" ] || fail "$name: mandoc -Tlint warns:"$'\n'"$out"
  fi
  if command -v man >/dev/null; then
    out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "$name: man -l warns:"$'\n'"$out"
  fi
  text=$(render "$page")
  for s in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$s" <<<"$text" || fail "$name: no section $s"
  done
  grep -qxE 'OPTIONS|KEYS' <<<"$text" || fail "$name: no section OPTIONS or KEYS"
  [ -n "$(section "$text" NAME)" ] || fail "$name: empty NAME"
done

# The --version example of each page, and the README's, is what the program prints.
version=$("$AMBREL" --version)
[ "$(render "$MAN/ambrel.1" | grep -oE 'ambrel [0-9]+\.[0-9]+\.[0-9]+' | sort -u)" = "$version" ] ||
  fail "ambrel.1 shows a version other than '$version'"
[ "$(grep -oE 'ambrel [0-9]+\.[0-9]+\.[0-9]+' "$MAN/../README.md" | sort -u)" = "$version" ] ||
  fail "README.md shows a version other than '$version'"
if [ -n "$UTIL" ]; then
  util_version=$("$UTIL" --version)
  [ "${util_version#ambrelutil }" = "${version#ambrel }" ] || fail "ambrelutil is '$util_version', ambrel '$version'"
  [ "$(render "$MAN/ambrelutil.1" | grep -oE 'ambrelutil [0-9]+\.[0-9]+\.[0-9]+' | sort -u)" = "$util_version" ] ||
    fail "ambrelutil.1 shows a version other than '$util_version'"
fi

# ambrel takes --version and no other option.
ambrel_text=$(render "$MAN/ambrel.1")
[ "$(long_options <<<"$ambrel_text")" = "--version" ] ||
  fail "ambrel.1 names options other than --version: $(long_options <<<"$ambrel_text" | tr '\n' ' ')"
grep -q 'ambrel 255 FILES.LST' <<<"$ambrel_text" || fail "ambrel.1: no example of the batch form"

if [ -n "$UTIL" ]; then
  util_text=$(render "$MAN/ambrelutil.1")
  # The commands a help lists under its "Subcommands:" heading.
  subcommands() { awk 'tolower($0) ~ /^subcommands:$/ { on = 1; next } on && /^$/ { on = 0 } on { print $1 }'; }
  helps=$("$UTIL" --help 2>&1) || fail "ambrelutil --help exits $?"
  commands=()
  for c in $(subcommands <<<"$helps"); do
    help=$("$UTIL" "$c" --help 2>&1) || fail "ambrelutil $c --help exits $?"
    helps+=$'\n'"$help"
    subs=$(subcommands <<<"$help")
    if [ -z "$subs" ]; then commands+=("$c"); continue; fi
    for s in $subs; do
      help=$("$UTIL" "$c" "$s" --help 2>&1) || fail "ambrelutil $c $s --help exits $?"
      helps+=$'\n'"$help"
      commands+=("$c $s")
    done
  done
  [ ${#commands[@]} -gt 0 ] || fail "ambrelutil --help lists no commands"
  # The tags of the COMMANDS section: the command's words, then its arguments.
  tags=$(section "$util_text" COMMANDS | grep -E '^       [^ ]' | sed 's/^ *//')
  for c in "${commands[@]}"; do
    grep -qE "^$c( |\$)" <<<"$tags" || fail "ambrelutil.1: command '$c' is not documented under COMMANDS"
    grep -qE "ambrelutil .*$c" <<<"$(section "$util_text" SYNOPSIS)" || fail "ambrelutil.1: command '$c' not in SYNOPSIS"
  done
  while read -r first second _; do
    [ -n "$first" ] || continue
    found=0
    for c in "${commands[@]}"; do
      [ "$c" = "$first" ] || [ "$c" = "$first $second" ] && found=1
    done
    [ $found = 1 ] || fail "ambrelutil.1 documents '$first $second', which ambrelutil --help does not list"
  done <<<"$tags"
  documented=$(long_options <<<"$util_text")
  offered=$(long_options <<<"$helps")
  missing=$(comm -13 <(echo "$documented") <(echo "$offered"))
  extra=$(comm -23 <(echo "$documented") <(echo "$offered"))
  [ -z "$missing" ] || fail "ambrelutil.1 does not document: $(echo $missing)"
  [ -z "$extra" ] || fail "ambrelutil.1 documents options ambrelutil does not have: $(echo $extra)"
fi

[ $failures = 0 ] || exit 1
echo "manual pages: clean"
