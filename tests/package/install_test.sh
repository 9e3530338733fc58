#!/usr/bin/env bash
# The installed tree: `cmake --install` into a fresh prefix, then what a user of it meets — the
# programs in bin/, the picture in the data folder and detector finding it from any folder
# (headless), a man page for each program that renders cleanly and lists every flag of its
# --help, and a valid desktop launcher for each program in window mode.
#   install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build="$1"
work="$2"
programs=(linklab detector profile)
name=lab-suite

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A tool this test needs: missing, the test is skipped (77), except in CI where it fails.
need() {
  command -v "$1" >/dev/null && return 0
  if [ "${CI:-}" = true ]; then echo "FAIL: $1 is not installed" >&2; exit 1; fi
  echo "SKIP: $1 is not installed" >&2
  if [ -n "${LAB_SKIP_LOG:-}" ]; then
    printf 'InstallHeadless\t%s is not installed\n' "$1" >>"$LAB_SKIP_LOG"
  fi
  exit 77
}
need man
need desktop-file-validate
need file

rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The layout.
for f in "${programs[@]/#/bin/}" "share/$name/shem.dat" "share/doc/$name/README.md" \
    "share/doc/$name/font_8x14.LICENSE"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
extra=$(cd "$prefix/bin" && ls | grep -v -x -e linklab -e detector -e profile || true)
[ -z "$extra" ] || fail "bin/ holds more than the programs: $extra"

# Man pages: every section, no warnings from the formatter, every flag of --help.
for p in "${programs[@]}"; do
  page=$(ls "$prefix/share/man/man1/$p.1"* 2>/dev/null | head -1)
  if [ -z "$page" ]; then fail "no man page for $p"; continue; fi
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$work/$p.man.err")
  [ -s "$work/$p.man.err" ] && fail "man $p warns: $(cat "$work/$p.man.err")"
  for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
    grep -q -x "$section" <<<"$text" || fail "man $p has no $section section"
  done
  options=$(sed -n '/^OPTIONS$/,/^ENVIRONMENT$/p' <<<"$text")
  for flag in $("$prefix/bin/$p" --help | grep -o -E '(^|[ ,(])--[a-z-]+' | grep -o -E -- '--[a-z-]+' | sort -u); do
    grep -q -e "$flag" <<<"$options" || fail "man $p does not describe $flag"
  done
done
grep -q LINKLAB_INSTRUCTOR_NAME <(MANWIDTH=80 man -l "$prefix"/share/man/man1/linklab.1*) ||
  fail "man linklab does not name LINKLAB_INSTRUCTOR_NAME"
grep -q shem.dat <(MANWIDTH=80 man -l "$prefix"/share/man/man1/detector.1*) ||
  fail "man detector does not name shem.dat"
grep -q rezalt1 <(MANWIDTH=80 man -l "$prefix"/share/man/man1/profile.1*) ||
  fail "man profile does not name rezalt1"

# Launchers: valid, each starting its program in a window.
for p in "${programs[@]}"; do
  launcher="$prefix/share/applications/$p.desktop"
  if [ ! -f "$launcher" ]; then fail "no launcher for $p"; continue; fi
  out=$(desktop-file-validate "$launcher" 2>&1) || fail "launcher $p: $out"
  [ -z "$out" ] || fail "launcher $p: $out"
  grep -q -x "Exec=$p --window" "$launcher" || fail "launcher $p does not run '$p --window'"
  grep -q -E '^Categories=Education;' "$launcher" || fail "launcher $p is not under Education"
  grep -q -x "Icon=$name" "$launcher" || fail "launcher $p does not name the suite's icon"
done

# The icon in the hicolor theme, each size in its folder; the AppStream metainfo valid; the
# changelog and the machine-readable copyright file with the font's licence.
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$name.png"
  [ -f "$icon" ] || { fail "no ${size}x${size} icon"; continue; }
  [ "$(file -b "$icon" | grep -o '[0-9]* x [0-9]*')" = "$size x $size" ] ||
    fail "the ${size}x${size} icon is $(file -b "$icon")"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$name.svg" ] || fail "no scalable icon"
need appstreamcli
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null | head -1)
if [ -z "$metainfo" ]; then
  fail "no AppStream metainfo"
else
  out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "metainfo: $out"
fi
doc="$prefix/share/doc/$name"
zcat "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q "^$name (" || fail "no Debian changelog"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$doc/copyright" 2>/dev/null || fail "no machine-readable copyright file"
grep -q '^License: OFL-1.1$' "$doc/copyright" 2>/dev/null || fail "the font's licence is not in copyright"

# detector, started from folders that hold no picture, shows the installed one: the schematic
# page is the same picture as in a run beside the build's own shem.dat.
detector="$prefix/bin/detector"
mkdir -p "$work/beside" "$work/home" "$work/none"
cp "$build/detector/shem.dat" "$work/beside/"
run_detector() {  # FOLDER: a headless run to the schematic page, status in $status
  status=0
  (cd "$1" && "$detector" --display=none --keys='{Enter}' --snapshots=shots \
    >stdout 2>stderr) || status=$?
}
run_detector "$work/beside"
run_detector "$work/home"
[ "$status" = 124 ] || fail "detector from an empty folder: status $status, $(cat "$work/home/stderr")"
if [ -f "$work/home/shots/0002.png" ]; then
  cmp -s "$work/beside/shots/0002.png" "$work/home/shots/0002.png" ||
    fail "detector from an empty folder shows another picture than the build's"
else
  fail "detector from an empty folder did not reach the schematic page"
fi

# The current folder comes first: a bad picture there is refused (54), not passed over.
printf '\0\0\0\0\0\0\0' >"$work/home/shem.dat"
run_detector "$work/home"
[ "$status" = 54 ] || fail "a shem.dat in the current folder was not the one read (status $status)"

# Neither place: error 53, and stderr names the file and both places looked in.
mv "$prefix/share/$name/shem.dat" "$work/shem.dat.away"
run_detector "$work/none"
[ "$status" = 53 ] || fail "no picture anywhere: status $status, want 53"
err=$(cat "$work/none/stderr")
grep -q '^detector: Error 53 ' <<<"$err" || fail "no error report on stderr: $err"
line=$(grep '^detector: shem.dat ' <<<"$err" || true)
for place in "$work/none/shem.dat" "$prefix/share/$name/shem.dat"; do
  grep -q -F "$place" <<<"$line" || fail "the stderr line does not name $place: $err"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s); the tree is in $prefix" >&2
  exit 1
fi
rm -rf "$work"
echo "install tree, man pages, launchers and detector's data folder: ok"
