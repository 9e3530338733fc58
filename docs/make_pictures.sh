#!/usr/bin/env bash
# Makes the README's pictures from headless snapshots: a step plot, the schematic and the diode
# table. Usage: docs/make_pictures.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# linklab: the instructor path, the inertial link with k = 1, t = 1, a key closes the table.
LINKLAB_INSTRUCTOR_NAME=teacher "$build/linklab/linklab" --display=none \
  --keys='101{Enter}teacher{Enter}{Space}{Enter}1{Enter}1{Enter}x' \
  --snapshots="$work/linklab" >/dev/null 2>&1 || true
cp "$(ls "$work"/linklab/*.png | tail -1)" "$here/linklab-step-plot.png"

# detector: title page, schematic, diode table with the frame moved down once.
cp "$build/detector/shem.dat" "$work/"
(cd "$work" && "$build/detector/detector" --display=none --keys='x{Enter}{Down}' \
  --snapshots="$work/detector" >/dev/null 2>&1 || true)
cp "$work/detector/0002.png" "$here/detector-schematic.png"
cp "$(ls "$work"/detector/*.png | tail -1)" "$here/detector-diode-table.png"
echo "pictures written to $here"
