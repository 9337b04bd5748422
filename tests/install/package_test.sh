#!/usr/bin/env bash
# The install rules and the Debian package of a finished build, all in a
# scratch directory:
#  - `cmake --install --prefix` puts exactly the programs, their gzipped manual
#    pages, README and docs/safety.md under the prefix (no sample generator,
#    no demo, no developer guide);
#  - `cpack -G DEB` makes ambrel_VERSION_ARCH.deb with the package's fields
#    (Depends read from the shared libraries, Suggests, section, maintainer);
#  - the package unpacked with dpkg-deb into a scratch root holds the same
#    files under /usr, the pages gzipped without name or time stamp, the
#    programs stripped, without a run path and without a path of the build;
#  - the unpacked ambrel, run from the sample BBS's directory with a bare
#    environment, writes the same master file list as the build's ambrel, and
#    prints its version; the unpacked ambrelutil (when built) answers --help
#    and --version and lists the same areas as the build's.
#
#   package_test.sh BUILD-DIR SOURCE-DIR VERSION PLAIN-BUILD AMBREL SAMPLEBBS [AMBRELUTIL]
# PLAIN-BUILD is 0 for a sanitizer build, whose programs carry source file
# names for their reports.
set -uo pipefail
BUILD=$1 SOURCE=$2 VERSION=$3 PLAIN=$4 AMBREL=$5 SAMPLEBBS=$6 UTIL=${7:-}
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed: skipped"; exit 77; }

scratch=$(mktemp -d -t ambrel-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
stop() { fail "$@"; exit 1; }

programs=(ambrel)
[ -n "$UTIL" ] && programs+=(ambrelutil)
expected=$(for p in "${programs[@]}"; do echo "bin/$p"; echo "share/man/man1/$p.1.gz"; done
           echo share/doc/ambrel/README.md
           echo share/doc/ambrel/docs/safety.md)
expected=$(sort <<<"$expected")
# The regular files under a directory, relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }

# --- cmake --install into a prefix
cmake --install "$BUILD" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
  stop "cmake --install failed:"$'\n'"$(cat "$scratch/install.log")"
got=$(files_under "$scratch/prefix")
[ "$got" = "$expected" ] || fail "cmake --install put these files:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
[ "$("$scratch/prefix/bin/ambrel" --version)" = "ambrel $VERSION" ] || fail "the installed ambrel --version"

# --- the package
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  stop "cpack -G DEB failed:"$'\n'"$(cat "$scratch/cpack.log")"
debs=("$scratch"/pkg/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || stop "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture 2>/dev/null)
[ -z "$arch" ] || [ "$(basename "$deb")" = "ambrel_${VERSION}_$arch.deb" ] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ambrel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ -z "$arch" ] || [ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Suggests)" = "unzip, zip, arj, p7zip-full, lhasa, clamav" ] || fail "Suggests: $(field Suggests)"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "Description is not a summary and a long description: $description"
depends=$(field Depends)
for lib in 'libc6( |,|$)' 'libncursesw6|libncurses6' 'libstdc\+\+6'; do
  grep -qE "$lib" <<<"$depends" || fail "Depends does not name $lib: $depends"
done
[ -n "$(field Installed-Size)" ] || fail "no Installed-Size"

# --- unpacked into a scratch root
root=$scratch/root
dpkg-deb -x "$deb" "$root" || stop "dpkg-deb -x failed"
got=$(files_under "$root")
[ "$got" = "$(sed 's|^|usr/|' <<<"$expected")" ] || fail "the package holds these files:"$'\n'"$got"
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root: $owners"
for doc in README.md docs/safety.md; do
  cmp -s "$root/usr/share/doc/ambrel/$doc" "$SOURCE/$doc" || fail "$doc differs from the source's"
done
for p in "${programs[@]}"; do
  page=$root/usr/share/man/man1/$p.1.gz
  if [ -f "$page" ]; then
    gzip -t "$page" || fail "$p.1.gz is no gzip file"
    cmp -s <(gzip -dc "$page") "$SOURCE/man/$p.1" || fail "$p.1.gz is not the source page"
    # Header: byte 3 the flags (8: a file name follows), bytes 4-7 the time.
    read -r flags t0 t1 t2 t3 < <(od -An -tu1 -j3 -N5 "$page")
    [ $((flags & 8)) = 0 ] && [ "$t0$t1$t2$t3" = 0000 ] || fail "$p.1.gz keeps a file name or time stamp"
  fi
  bin=$root/usr/bin/$p
  [ -x "$bin" ] || { fail "usr/bin/$p is not executable"; continue; }
  if command -v readelf >/dev/null; then
    sections=$(readelf -S "$bin") || fail "readelf cannot read usr/bin/$p"
    grep -q '\.symtab' <<<"$sections" && fail "usr/bin/$p is not stripped"
    dynamic=$(readelf -d "$bin")
    grep -qE 'NEEDED' <<<"$dynamic" || fail "usr/bin/$p names no shared library"
    grep -E 'RPATH|RUNPATH' <<<"$dynamic" && fail "usr/bin/$p has a run path"
  fi
  if [ "$PLAIN" = 1 ]; then
    for dir in "$SOURCE" "$BUILD"; do
      grep -qaF "$dir" "$bin" && fail "usr/bin/$p holds the path $dir"
    done
  fi
done

# --- the unpacked programs run from elsewhere, with a bare environment
"$SAMPLEBBS" "$scratch/bbs" >/dev/null || stop "samplebbs failed"
bare=(env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8)
(cd "$scratch/bbs" && "$AMBREL" 255 "$scratch/build.lst") >"$scratch/build.out"
build_status=$?
(cd "$scratch/bbs" && "${bare[@]}" "$root/usr/bin/ambrel" 255 "$scratch/package.lst") >"$scratch/package.out"
package_status=$?
[ $build_status = 0 ] && [ $package_status = 0 ] || fail "batch form exits $build_status (build), $package_status (package)"
grep -qE '^Total Number of Downloadable Files : [1-9]' "$scratch/package.lst" || fail "the package's list has no files"
cmp -s "$scratch/build.lst" "$scratch/package.lst" || fail "the package's list differs from the build's"
cmp -s <(sed 's/build\.lst/LIST/' "$scratch/build.out") <(sed 's/package\.lst/LIST/' "$scratch/package.out") ||
  fail "the package's ambrel prints otherwise than the build's"

out=$(cd / && "${bare[@]}" "$root/usr/bin/ambrel" --version)
status=$?
[ "$out" = "ambrel $VERSION" ] && [ $status = 0 ] || fail "ambrel --version: '$out', status $status"
if [ -w /dev/full ]; then
  "$root/usr/bin/ambrel" --version >/dev/full 2>/dev/null
  [ $? = 1 ] || fail "ambrel --version into a full device does not exit 1"
fi

if [ -n "$UTIL" ]; then
  util=$root/usr/bin/ambrelutil
  out=$(cd / && "${bare[@]}" "$util" --help)
  status=$?
  [ $status = 0 ] && grep -q 'Usage: ambrelutil' <<<"$out" || fail "ambrelutil --help: status $status"
  out=$(cd / && "${bare[@]}" "$util" --version)
  [ "$out" = "ambrelutil $VERSION" ] || fail "ambrelutil --version: '$out'"
  build_areas=$("$UTIL" --bbs "$scratch/bbs" areas --json)
  package_areas=$(cd / && "${bare[@]}" "$util" --bbs "$scratch/bbs" areas --json)
  [ -n "$package_areas" ] && [ "$build_areas" = "$package_areas" ] || fail "the package's ambrelutil lists other areas"
fi

[ $failures = 0 ] || exit 1
echo "package $(basename "$deb"): $(wc -l <<<"$expected") files, Depends: $depends"
