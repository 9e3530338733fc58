#!/usr/bin/env bash
# The Debian package on a clean Debian 12: in a fresh minimal root (debootstrap), `apt install`
# of the package pulls in its dependencies; every library the programs need is then there; a
# student in the home folder runs detector (headless) and sees the schematic; a window asked for
# without SDL2 names the package to install; `man linklab` renders; and purging the package with the dependencies it brought leaves the root as it was.
#   package_test.sh DEB WORK_DIR [REFERENCE_DETECTOR_DIR]
# WORK_DIR keeps a tarball of the minimal root, so later runs skip debootstrap. With
# REFERENCE_DETECTOR_DIR (a build's detector/ folder, holding detector and shem.dat), the
# schematic page must equal that build's own snapshot. Needs root; LAB_DEBIAN_MIRROR overrides
# the mirror.
set -euo pipefail
deb=$(realpath "$1")
work=$(realpath -m "$2")
reference="${3:-}"
mirror="${LAB_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
suite=bookworm
package=$(dpkg-deb -f "$deb" Package)

for tool in debootstrap unshare chroot dpkg-deb python3; do
  command -v "$tool" >/dev/null || { echo "package-test: $tool is not installed" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "package-test: needs root (debootstrap, chroot)" >&2; exit 1; }

mkdir -p "$work"
cache="$work/$suite-minbase.tar"
root="$work/root"

# A command in the root, in its own mount namespace with /proc mounted (detector finds its
# data folder through /proc/self/exe); the mount goes with the namespace.
in_root() {
  unshare --mount --fork chroot "$root" /bin/sh -c 'mount -t proc proc /proc && exec "$@"' sh "$@"
}

if [ ! -f "$cache" ]; then
  echo "package-test: debootstrap $suite (minbase, with man-db) from $mirror"
  rm -rf "$work/base"
  debootstrap --variant=minbase --include=man-db "$suite" "$work/base" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -20 "$work/debootstrap.log" >&2; exit 1; }
  tar -C "$work/base" -cf "$cache.part" . && mv "$cache.part" "$cache"
  rm -rf "$work/base"
fi
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$cache"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the root holds apart from the places that change with any apt run.
listing() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run \
    -o -path ./tmp -o -path ./home -o -path ./root -o -path ./var/cache -o -path ./var/log \
    -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./etc/ld.so.cache \) -prune \
    -o -printf '%y %p\n' | sort)
}

in_root useradd --create-home --shell /bin/sh student
export DEBIAN_FRONTEND=noninteractive
in_root apt-get update -qq >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log" >&2; exit 1; }
listing >"$work/before"

# Install as a teacher would, from the file; recommended packages (SDL2 for the window) are
# left out here so the root stays small.
cp "$deb" "$root/tmp/"
if ! in_root apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" \
    >>"$work/apt.log" 2>&1; then
  tail -20 "$work/apt.log" >&2
  exit 1
fi
for p in linklab detector profile; do
  missing=$(in_root ldd "/usr/bin/$p" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$p needs libraries the package does not depend on: $missing"
done

# detector from the student's home folder, which holds no picture: the schematic page.
status=0
in_root su - student -c 'detector --display=none --keys={Enter} --snapshots=shots' \
  >"$work/detector.out" 2>&1 || status=$?
[ "$status" = 124 ] || fail "detector in the home folder: status $status: $(cat "$work/detector.out")"
shot="$root/home/student/shots/0002.png"
if [ -f "$shot" ]; then
  python3 - "$shot" <<'EOF' || fail "the schematic page is black"
# Any non-zero pixel byte in the image data: no filter turns an all-zero picture into anything
# else, nor a picture with a non-zero byte into all zeros.
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, width, bpp = 8, b"", 0, 1
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width = struct.unpack(">I", body[:4])[0]
        bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[body[9]] * body[8] / 8
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = 1 + int(width * bpp + 0.999)
lit = sum(1 for i, b in enumerate(raw) if i % stride and b)
sys.exit(0 if lit > 1000 else 1)
EOF
  if [ -n "$reference" ]; then
    ref_dir=$(mktemp -d)
    cp "$reference/shem.dat" "$ref_dir/"
    (cd "$ref_dir" && "$reference/detector" --display=none --keys='{Enter}' --snapshots=shots \
      >/dev/null 2>&1) || true
    cmp -s "$ref_dir/shots/0002.png" "$shot" ||
      fail "the installed detector shows another schematic than the build's"
    rm -rf "$ref_dir"
  fi
else
  fail "detector in the home folder did not reach the schematic page"
fi

# Without SDL2 (a recommendation left out above), a window asked for is refused with the
# package to install.
status=0
in_root env DISPLAY=:99 linklab --window >"$work/window.out" 2>&1 || status=$?
[ "$status" = 2 ] || fail "linklab --window without SDL2: status $status: $(cat "$work/window.out")"
grep -q 'apt install libsdl2-2.0-0' "$work/window.out" ||
  fail "linklab --window without SDL2 does not name the package: $(cat "$work/window.out")"

# The man pages, through man itself.
for p in linklab detector profile; do
  page=$(in_root env MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings "$p" 2>"$work/man.err" || true)
  grep -q "^${p^^}(1)" <<<"$page" || fail "man $p does not render: $(cat "$work/man.err")"
  [ -s "$work/man.err" ] && fail "man $p warns: $(cat "$work/man.err")"
done
grep -q LINKLAB_INSTRUCTOR_NAME <<<"$(in_root env MANWIDTH=80 man linklab 2>/dev/null)" ||
  fail "man linklab does not name LINKLAB_INSTRUCTOR_NAME"

# Removal: the package, then what it alone brought in.
in_root apt-get purge -y "$package" >>"$work/apt.log" 2>&1 || fail "apt-get purge failed"
in_root apt-get autoremove --purge -y >>"$work/apt.log" 2>&1 || fail "apt-get autoremove failed"
in_root dpkg-query -W "$package" >/dev/null 2>&1 && fail "$package is still known to dpkg"
while read -r path; do
  path="${path#.}"
  [ -n "$path" ] && [ "$path" != / ] && [ -e "$root$path" ] && [ ! -d "$root$path" ] &&
    fail "left behind: $path"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
listing >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/left-behind.diff"; then
  fail "the root differs after removal: $(head -20 "$work/left-behind.diff")"
fi

if [ "$failures" -gt 0 ]; then
  echo "package-test: $failures failure(s); the root is in $root, apt's log in $work/apt.log" >&2
  exit 1
fi
rm -rf "$root"
echo "package-test: $(basename "$deb") installs on a clean $suite, runs, renders its pages and removes cleanly"
