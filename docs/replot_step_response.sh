#!/usr/bin/env bash
# Makes docs/linklab-step-replotted.png: the oscillating link's step response as saved by F12,
# re-plotted from the CSV files with gnuplot (Debian package gnuplot-nox) - the curve's samples
# as a line, the step table's rows as points. Usage: docs/replot_step_response.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The oscillating link with k = 1, t = 1, d = 0.5: F12 on the step table, then on its plot.
(cd "$work" && LINKLAB_INSTRUCTOR_NAME=teacher "$build/linklab/linklab" --display=none \
  --keys='101{Enter}teacher{Enter}{Space}{Space}{Space}{Space}{Enter}1{Enter}1{Enter}0.5{Enter}{F12}x{F12}{Esc}{Esc}' \
  >/dev/null)
# The files are named for the screen they hold.
table=$(ls "$work"/linklab-*-oscillating-step-table.csv)
plot=$(ls "$work"/linklab-*-oscillating-step-plot.csv)

gnuplot <<GNUPLOT
set terminal pngcairo size 900,540 font "DejaVu Sans,12"
set output "$here/linklab-step-replotted.png"
set datafile separator ","
set title "linklab, oscillating link k=1, t=1, d=0.5: step response from the F12 files"
set xlabel "τ, s"
set ylabel "h(τ)"
set grid
set key bottom right
plot "$plot" skip 1 using 1:2 with lines lw 2 lc rgb "#0000AA" title "plot samples (401)", \
     "$table" skip 1 using 1:2 with points pt 7 ps 1.2 lc rgb "#AA0000" title "step table (20 rows)"
GNUPLOT
echo "picture written to $here/linklab-step-replotted.png"
