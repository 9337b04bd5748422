#!/usr/bin/env bash
# The exported pages in a real browser: chromium --headless loads them from
# file://, runs the script and dumps the page. Checks the filter (#q=), the
# sort orders (#sort=), that no markup of a hostile description became an
# element, and that the console shows no error (no script error, nothing the
# content policy refused). Keeps screenshots of stats.html and an area page.
#
#   browser_test.sh AMBRELUTIL WEB_FIXTURE ARTEFACT_DIR
set -u
util=$1 fixture=$2 artefacts=$3
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "SKIP: no chromium"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

"$fixture" "$work/bbs" || { echo "cannot write the test BBS" >&2; exit 1; }
AMBREL_JOURNAL=off "$util" --bbs "$work/bbs" export html --out "$work/web" >/dev/null ||
  { echo "export html failed" >&2; exit 1; }

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --enable-logging=stderr --v=0)
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)

# browse URL OUT: the page's DOM after its script ran into OUT, the
# browser's log into OUT.log.
browse() {
  local profile
  profile=$(mktemp -d -p "$work")
  timeout 90 "$browser" "${flags[@]}" --user-data-dir="$profile" --dump-dom "$1" >"$2" 2>"$2.log" ||
    fail "chromium ended with $? on $1"
}

# The names of the file table's rows in page order; the hidden ones marked "-".
names() {
  grep -oE '<tr data-s="[0-9]+" data-d="[0-9]+"( hidden="")?>(<td><a href="[^"]*">[^<]*</a></td>)?<td class="n">(<a [^>]*>)?[^<]*' "$1" |
    sed -E 's/.*(hidden="")?>([^>]*)$/\2/;' | paste -sd' ' -
}
hidden_names() {
  grep -oE '<tr [^>]*hidden="">(<td><a href="[^"]*">[^<]*</a></td>)?<td class="n">(<a [^>]*>)?[^<]*' "$1" |
    sed -E 's/.*>([^>]*)$/\1/' | paste -sd' ' -
}

# expect WHAT GOT WANTED
expect() { [ "$2" = "$3" ] || fail "$1: got '$2', wanted '$3'"; }

page="file://$work/web/area-1.html"
browse "$page" "$work/plain"
expect "order without a hash" "$(names "$work/plain")" "ONE.ZIP TWO.ZIP A&amp;B.ZIP"
expect "nothing hidden without a hash" "$(hidden_names "$work/plain")" ""
grep -q '<span class="count">3 of 3 files</span>' "$work/plain" || fail "no count of the rows shown"

browse "$page#q=YELLOW" "$work/q"
expect "#q=YELLOW hides" "$(hidden_names "$work/q")" "TWO.ZIP A&amp;B.ZIP"
grep -q '<span class="count">1 of 3 files</span>' "$work/q" || fail "#q=YELLOW: the count"
grep -q 'id="search"[^>]*>' "$work/q" || fail "no search box"

# The extended description is searched too.
browse "$page#q=onerror" "$work/q2"
expect "#q=onerror hides" "$(hidden_names "$work/q2")" "ONE.ZIP A&amp;B.ZIP"

browse "$page#sort=size" "$work/size"
expect "#sort=size" "$(names "$work/size")" "A&amp;B.ZIP ONE.ZIP TWO.ZIP"
grep -q 'data-sort="size" aria-sort="descending"' "$work/size" || fail "#sort=size: the header does not say so"
browse "$page#sort=name" "$work/name"
expect "#sort=name" "$(names "$work/name")" "A&amp;B.ZIP ONE.ZIP TWO.ZIP"
browse "$page#sort=date" "$work/date"
expect "#sort=date" "$(names "$work/date")" "ONE.ZIP TWO.ZIP A&amp;B.ZIP"
browse "$page#q=zip&sort=downloads" "$work/both"
expect "#q=zip&sort=downloads" "$(names "$work/both")" "TWO.ZIP ONE.ZIP A&amp;B.ZIP"
expect "#q=zip&sort=downloads hides" "$(hidden_names "$work/both")" ""

browse "file://$work/web/new.html#q=doom" "$work/new"
expect "new.html#q=doom" "$(hidden_names "$work/new")" "ONE.ZIP KEY.TXT TWO.ZIP"
browse "file://$work/web/new.html#sort=-date" "$work/new2"
expect "new.html#sort=-date" "$(names "$work/new2")" "TWO.ZIP DOOM.ZIP KEY.TXT ONE.ZIP"

# No hostile description became an element: the one script is the page's
# own, there is no image, and the texts are there as text.
for f in plain q size both; do
  scripts=$(grep -oE '<script[^>]*>' "$work/$f" | paste -sd' ' -)
  expect "$f: script elements" "$scripts" '<script src="ambrel.js">'
  grep -q '<img' "$work/$f" && fail "$f: an img element from a description"
  grep -q '&lt;script&gt;alert(1)&lt;/script&gt;' "$work/$f" || fail "$f: the hostile description is not shown as text"
  grep -q '&lt;img src=x onerror=alert(2)&gt;' "$work/$f" || fail "$f: the hostile extended description is not text"
done
grep -q '<a [^>]*javascript' "$work/plain" && fail "a javascript: link"

for log in "$work"/*.log; do
  if grep -E 'Uncaught|Refused|Content Security Policy|SyntaxError|TypeError' "$log"; then
    fail "console error in $(basename "$log" .log)"
  fi
done

mkdir -p "$artefacts"
for shot in stats area-1; do
  profile=$(mktemp -d -p "$work")
  rm -f "$artefacts/$shot.png"
  (cd "$artefacts" && timeout 90 "$browser" "${flags[@]}" --user-data-dir="$profile" --hide-scrollbars \
     --window-size=1200,1600 --screenshot="$artefacts/$shot.png" "file://$work/web/$shot.html" >/dev/null 2>&1)
  [ "$(head -c 4 "$artefacts/$shot.png" 2>/dev/null | tail -c 3)" = PNG ] || fail "no screenshot of $shot.html"
done

[ $failures = 0 ] || exit 1
echo "browser: filter, sort, escaping and console clean; screenshots in $artefacts"
